// Category 048: placeholder table until its items are described.
#include "category.h"

const CategoryDef kCat048 = {48, nullptr, 0, nullptr, 0, nullptr};
