#pragma once
// Where a frame is shown in a window or on a screen of another size: as large as it fits with
// its aspect kept, centred, the rest left black. A frame that fits an integer number of times
// is shown pixel for pixel (each pixel a square block, without filtering).

struct LetterboxRect {
    int x = 0;  // from the left edge of the area
    int y = 0;  // from the top edge of the area
    int width = 0;
    int height = 0;
    bool integerScale = false;
};

// An empty rectangle when either size is not positive.
LetterboxRect FitWithAspect(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);
