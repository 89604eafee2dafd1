// Category 062: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat062 = {62, nullptr, 0, nullptr, 0, nullptr};
