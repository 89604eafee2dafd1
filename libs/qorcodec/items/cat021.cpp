// Category 021: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat021 = {21, nullptr, 0, nullptr, 0, nullptr};
