// Category 019: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat019 = {19, nullptr, 0, nullptr, 0, nullptr};
