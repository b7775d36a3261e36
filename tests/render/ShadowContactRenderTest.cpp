// The Sample as a user starts it: its crate stands on the ground and the
// sun's cascaded shadow meets the crate's foot, under the scene's own sun
// (in the first picture too) and with the sun turned down to 30 degrees. A depth slack of a metre would lift
// the shadow off the foot (at the scene's own sun, off nearly all of it),
// and too little would speckle the lit ground with acne.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

// The crate is white-grey lit or in shade; the ground is green in both.
bool IsCrate(const RgbaImage& image, int x, int y) {
    const unsigned char* p = image.At(x, y);
    return int(p[1]) - int(p[0]) < 15 && image.Luma(x, y) > 40.0;
}

// The lowest crate row of each column: the crate pixels joined to the one
// nearest the picture's centre (the bright sky beyond the ground is apart).
std::map<int, int> CrateFoot(const RgbaImage& image) {
    std::map<int, int> foot;
    const int w = image.width, h = image.height;
    std::pair<int, int> seed{-1, -1};
    long best = -1;
    for (int y = h / 3; y < 2 * h / 3; ++y) {
        for (int x = w / 3; x < 2 * w / 3; ++x) {
            const long d = long(x - w / 2) * (x - w / 2) + long(y - h / 2) * (y - h / 2);
            if (IsCrate(image, x, y) && (best < 0 || d < best)) {
                best = d;
                seed = {x, y};
            }
        }
    }
    if (best < 0) return foot;
    std::vector<char> seen(size_t(w) * h, 0);
    std::vector<std::pair<int, int>> stack{seed};
    seen[size_t(seed.second) * w + seed.first] = 1;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        foot[x] = std::max(foot.count(x) ? foot[x] : 0, y);
        for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx] || !IsCrate(image, nx, ny)) continue;
            seen[size_t(ny) * w + nx] = 1;
            stack.push_back({nx, ny});
        }
    }
    return foot;
}

// Median luma of a row's pixels in [x0, x1).
double RowMedian(const RgbaImage& image, int y, int x0, int x1) {
    std::vector<double> l;
    for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) l.push_back(image.Luma(x, y));
    if (l.empty()) return 0.0;
    std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
    return l[l.size() / 2];
}

struct SunCase {
    const char* name;
    const char* exec;  // empty: the scene's own sun
    int frames;        // the picture taken after this many
};

TEST(RenderShadowContact, TheCratesShadowMeetsItsFootWithoutAcneOnTheLitGround) {
    // Both suns stand behind the crate and to its right as the camera sees
    // it, so the shadow falls towards the camera, under the crate's front
    // edge, and to the left; the ground on the crate's right is sunlit.
    const SunCase cases[] = {
        {"own_sun_first_picture", "", 1}, {"own_sun", "", 12}, {"sun_at_30", "r.sun.elevation 30", 12}};
    RenderWorkspace ws;
    fs::create_directories(ws.root / "projects");
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    for (const SunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shot = ws.root / (std::string(c.name) + ".png");
        std::vector<std::string> args = {"--game", "--project=projects/Sample/Sample.zorvproj", "--window=0,0,480,270",
                                         "--frames=" + std::to_string(c.frames), "--screenshot=" + shot.string()};
        if (*c.exec) args.push_back(std::string("--exec=") + c.exec);
        const RunResult r = ws.Run(args);
        ASSERT_FALSE(r.timedOut);
        ExpectCleanExit(r);
        RgbaImage image;
        ASSERT_TRUE(LoadRgba(shot, image)) << shot;

        const std::map<int, int> foot = CrateFoot(image);
        ASSERT_GE(foot.size(), 12u) << "the crate is not in view";
        const int left = foot.begin()->first, right = foot.rbegin()->first;
        // The foot's middle, clear of the corners the filter softens: the
        // two rows right below it are in shadow against the sunlit ground
        // on the crate's right in the same row.
        const int margin = int(foot.size()) / 4;
        size_t lit = 0, checked = 0;
        std::string where;
        for (int x = left + margin; x <= right - margin; ++x) {
            for (int y = foot.at(x) + 1; y <= foot.at(x) + 2; ++y) {
                const double sunlit = RowMedian(image, y, right + 10, right + 40);
                ++checked;
                if (image.Luma(x, y) < 0.8 * sunlit) continue;
                ++lit;
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        }
        EXPECT_EQ(lit, 0u) << lit << " of " << checked << " pixels right below the crate are sunlit:" << where;

        // Well below the shadow the ground is sunlit throughout: no pixel
        // of it is as dark as shadow.
        int footRow = 0;
        for (const auto& [x, y] : foot) footRow = std::max(footRow, y);
        size_t acne = 0, ground = 0;
        for (int y = footRow + 20; y < image.height * 90 / 100; ++y) {
            const double sunlit = RowMedian(image, y, image.width / 3, 2 * image.width / 3);
            for (int x = image.width / 3; x < 2 * image.width / 3; ++x, ++ground)
                if (image.Luma(x, y) < 0.8 * sunlit) ++acne;
        }
        EXPECT_GT(ground, 1000u);
        EXPECT_EQ(acne, 0u) << acne << " of " << ground << " sunlit ground pixels are dark";
    }
}

}  // namespace
