// Category 023: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat023 = {23, nullptr, 0, nullptr, 0, nullptr};
