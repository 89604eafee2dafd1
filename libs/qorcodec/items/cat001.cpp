// Category 001: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat001 = {1, nullptr, 0, nullptr, 0, nullptr};
