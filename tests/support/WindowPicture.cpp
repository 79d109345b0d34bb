#include "WindowPicture.h"

#include "GameProcess.h"
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qbtest {

bool windowPicture(const std::string& fileName, Picture& picture, const std::string& namePattern)
{
    const std::string id = runCommand("xdotool search --name '" + namePattern + "' 2>/dev/null | head -1");
    if (id.empty())
        return false;
    const std::string png = outputDir() + fileName;
    const std::string raw = png + ".rgb";
    const std::string window = id.substr(0, id.find('\n'));
    if (std::system(("import -window " + window + " " + png + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    std::istringstream size(runCommand("identify -format '%w %h' " + png + " 2>/dev/null"));
    size >> picture.width >> picture.height;
    if (std::system(("convert " + png + " -depth 8 rgb:" + raw + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    picture.rgb = readFile(raw);
    std::remove(raw.c_str());
    return picture.width > 0 && picture.rgb.size() == std::size_t(picture.width) * picture.height * 3;
}

double changedShare(const Picture& a, const Picture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 0.0;
    double changed = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(int((unsigned char)a.rgb[i + c]) - int((unsigned char)b.rgb[i + c]));
        if (d > 60)
            ++changed;
    }
    return changed / double(a.rgb.size() / 3);
}

double edgeShare(const Picture& p, int left, int top, int width, int height)
{
    double edges = 0, n = 0;
    for (int y = top + 1; y < top + height && y < p.height; ++y)
        for (int x = left; x < left + width && x < p.width; ++x) {
            const unsigned char* a = p.at(x, y);
            const unsigned char* b = p.at(x, y - 1);
            edges += (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ? 1 : 0;
            ++n;
        }
    return n > 0 ? edges / n : 0;
}

} // namespace qbtest
