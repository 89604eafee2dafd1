// Category 002: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat002 = {2, nullptr, 0, nullptr, 0, nullptr};
