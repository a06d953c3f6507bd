/*
 * Computes the largest centred rectangle with the picture's aspect inside an area, rounding the
 * scaled side to the nearest pixel, and flags when both sides are the same whole multiple of the
 * picture.
 */
#include "Platform/system/Letterbox.h"

#include <cstdint>

LetterboxRect FitWithAspect(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
    LetterboxRect rect;
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return rect;
    const std::int64_t pw = pictureWidth, ph = pictureHeight, aw = areaWidth, ah = areaHeight;
    // Compared as products, so that equal aspects give exact sizes without rounding.
    if (aw * ph <= ah * pw) {
        rect.width = areaWidth;
        // Rounds half up: 320x200 in 1000x700 gives width 1000, height (400000+320)/640 = 625 and
        // y = 37.
        rect.height = static_cast<int>((aw * ph * 2 + pw) / (pw * 2));
    } else {
        rect.height = areaHeight;
        rect.width = static_cast<int>((ah * pw * 2 + ph) / (ph * 2));
    }
    if (rect.width < 1) rect.width = 1;
    if (rect.height < 1) rect.height = 1;
    rect.x = (areaWidth - rect.width) / 2;
    rect.y = (areaHeight - rect.height) / 2;
    rect.integerScale = rect.width % pictureWidth == 0 && rect.height % pictureHeight == 0 &&
                        rect.width / pictureWidth == rect.height / pictureHeight;
    return rect;
}
