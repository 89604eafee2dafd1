// Category 034: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat034 = {34, nullptr, 0, nullptr, 0, nullptr};
