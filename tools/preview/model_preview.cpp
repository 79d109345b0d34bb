// Draws a character model with the game's own model classes and writes a PNG.
//
//   qb_model_preview [--media DIR] [--sets a,b,c | --outfit] [--clip N] [--time S] [--mode M]
//                    [--hands] [--yaw DEGREES] [--size N] MODEL out.png
//
// --outfit shows the rider's default outfit; without --sets every mesh set is shown. --hands
// blends in the ragdoll pose with both hands raised. Modes: 0 skinned, 1 shadow, 2 skeleton.

#include "ModelPreview.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

int main(int argc, char** argv)
{
    preview::Shot shot;
    std::string media = "../Media/", out;
    int size = 512;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--media")
            media = next() + "/";
        else if (a == "--sets") {
            std::stringstream list(next());
            std::string item;
            while (std::getline(list, item, ','))
                shot.sets.push_back(std::atoi(item.c_str()));
        } else if (a == "--outfit")
            shot.sets = preview::riderDefaultOutfit();
        else if (a == "--clip")
            shot.clip = std::atoi(next().c_str());
        else if (a == "--time")
            shot.time = static_cast<float>(std::atof(next().c_str()));
        else if (a == "--mode")
            shot.mode = std::atoi(next().c_str());
        else if (a == "--hands")
            shot.raiseHands = true;
        else if (a == "--yaw")
            shot.yawDegrees = static_cast<float>(std::atof(next().c_str()));
        else if (a == "--size")
            size = std::atoi(next().c_str());
        else if (shot.model.empty())
            shot.model = a;
        else
            out = a;
    }
    if (shot.model.empty() || out.empty() || size < 16) {
        std::fprintf(stderr, "usage: qb_model_preview [--media DIR] [--sets a,b | --outfit] [--clip N] [--time S] "
                             "[--mode M] [--hands] [--yaw DEG] [--size N] MODEL out.png\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "qb_model_preview: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(size, size, 32, SDL_OPENGL) || glewInit() != GLEW_OK) {
        std::fprintf(stderr, "qb_model_preview: no GL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    int status = 0;
    {
        preview::ModelPreview pictures(media, size, size);
        const std::vector<uint8_t> rgb = pictures.render(shot);
        if (rgb.empty()) {
            std::fprintf(stderr, "qb_model_preview: no model \"%s\" under %scal/\n", shot.model.c_str(), media.c_str());
            status = 1;
        } else if (!preview::ModelPreview::savePng(out, rgb, size, size)) {
            std::fprintf(stderr, "qb_model_preview: cannot write %s\n", out.c_str());
            status = 1;
        }
    }
    SDL_Quit();
    return status;
}
