#include "Content/Music/Sheet/Landmarks.h"

#include <algorithm>

#include "Content/Museum/Tour.h"
#include "Content/Music/Score.h"

namespace music {

std::vector<Landmark> ShowLandmarks() {
    const museum::MuseumPlan plan = museum::MakeMuseum();
    const museum::PathPoints tour = museum::MakeCameraTour(plan);
    std::vector<Landmark> landmarks;
    // The eye's room every 50 ms; doorways belong to no room, so an entry is the first moment
    // the eye stands in a room it was not in before.
    constexpr double kStep = 0.05;
    int room = museum::RoomAt(plan, museum::ToFile(museum::CameraAt(tour, 0.0).eye));
    for (double t = kStep; t < kTrackSeconds; t += kStep) {
        const int now = museum::RoomAt(plan, museum::ToFile(museum::CameraAt(tour, t).eye));
        if (now < 0 || now == room) continue;
        room = now;
        landmarks.push_back({t, plan.rooms[static_cast<std::size_t>(now)].name});
    }
    const std::vector<double> hits = BreakdownHitTimes();
    landmarks.push_back({hits.front(), "first bounce"});
    landmarks.push_back({hits.back(), "last bounce"});
    landmarks.push_back({museum::kCubeFrom, "cube"});
    landmarks.push_back({kFadeStart, "fade"});
    std::stable_sort(landmarks.begin(), landmarks.end(),
                     [](const Landmark& a, const Landmark& b) { return a.time < b.time; });
    return landmarks;
}

double LandmarkTime(const std::vector<Landmark>& landmarks, const std::string& name) {
    for (const Landmark& landmark : landmarks)
        if (landmark.name == name) return landmark.time;
    return -1.0;
}

}  // namespace music
