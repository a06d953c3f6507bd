#pragma once
// The moments of the show the music follows, read from the museum's own plan and the camera
// tour planned from it: the eye passing into each room, the beat bounces, the cube and the
// fade.

#include <string>
#include <vector>

namespace music {

struct Landmark {
    double time;  // show seconds
    std::string name;
};

// In time order. The room entries are found by following the eye along the tour.
std::vector<Landmark> ShowLandmarks();

// The time of the landmark called `name`, or a negative number when there is none.
double LandmarkTime(const std::vector<Landmark>& landmarks, const std::string& name);

}  // namespace music
