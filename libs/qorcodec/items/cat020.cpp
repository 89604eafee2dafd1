// Category 020: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat020 = {20, nullptr, 0, nullptr, 0, nullptr};
