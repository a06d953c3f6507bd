#pragma once
// One picture showing every generated picture with its name, for a look at all of them.

#include <string>
#include <vector>

#include "Content/Art/Image.h"

namespace pictures {

struct SheetItem {
    std::string label;
    art::Image image;  // at most 256 x 256; pictures with alpha are shown over dark navy
};

art::Image ContactSheet(const std::vector<SheetItem>& items, int columns);

}  // namespace pictures
