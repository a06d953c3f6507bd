#pragma once
// The files of a show that the command line can name in place of the embedded items. The
// command line fills them, the level loads from them and the camera reads its paths from
// them; they travel together.

// A null name means the embedded item. The names are not copied: they stay valid for as long
// as whatever reads them (a level's load runs until its last step).
struct ShowFiles {
    const char* level = nullptr;          // -b: the level (BSP) file, its textures beside it
    const char* music = nullptr;          // -m: the sound track (MP3)
    const char* beats = nullptr;          // -t: the beat script
    const char* cameraPath = nullptr;     // -c: the camera's paths
    const char* butterflyPath = nullptr;  // -y: the butterfly's path
};
