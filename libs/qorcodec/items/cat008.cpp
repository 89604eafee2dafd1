// Category 008: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat008 = {8, nullptr, 0, nullptr, 0, nullptr};
