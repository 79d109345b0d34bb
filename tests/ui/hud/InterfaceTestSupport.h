/*
 * Tests steer the interface root by writing the public fields of FakeUIServices before a call,
 * then read its counters and records afterwards. Nothing advances by itself: time and ticks change
 * only when a test changes them. The advertising layer is embedded in the services and keeps every
 * spot it hands out, so a spot's impressions stay readable after its removal.
 */
#pragma once
// Scripted services of the interface root: a hand-driven clock, a camera that moves or not, a
// pointer, a grab flag, counted swaps and cinema-flag calls, and an advertising layer that
// answers from a table and records its spots.

#include "ui/hud/UIServices.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hudtest {

class FakeAdSpot : public LoaderAdSpot {
  public:
    void setSize(float w, float h) override
    {
        width = w;
        height = h;
    }
    void forceImpression(int durationMs, int w, int h, int deflection) override
    {
        impressions.push_back({durationMs, w, h, deflection});
    }
    // Starts at 1 x 1, so a test expecting 512 can tell that setSize was called.
    float width = 1.0f, height = 1.0f;
    struct Impression {
        int durationMs, width, height, deflection;
    };
    std::vector<Impression> impressions;
};

class FakeAdverts : public LoaderAdverts {
  public:
    bool hasContent(int zone, int mediaCode, const std::string& text) override
    {
        asked.push_back({zone, mediaCode});
        texts.push_back(text);
        // Only the key's presence counts: an entry set to false still answers true, so erase it to
        // take a zone offline.
        return online.count({zone, mediaCode}) > 0;
    }
    RefPtr<LoaderAdSpot> addSpot(const std::string& name, int cellId, int mediaCode, int zone) override
    {
        // Each call adds one entry to both lists, so spots[i] is the object made for created[i].
        spots.push_back(new FakeAdSpot);
        created.push_back({name, cellId, mediaCode, zone});
        return spots.back();
    }
    // The spot stays in spots, which keeps this raw pointer valid for comparing.
    void removeSpot(LoaderAdSpot* spot) override { removed.push_back(spot); }

    std::map<std::pair<int, int>, bool> online;
    std::vector<std::pair<int, int>> asked;
    std::vector<std::string> texts;
    struct Created {
        std::string name;
        int cellId, mediaCode, zone;
    };
    std::vector<Created> created;
    std::vector<RefPtr<FakeAdSpot>> spots;
    std::vector<LoaderAdSpot*> removed;
};

class FakeUIServices : public UIServices {
  public:
    uint32_t milliseconds() override { return ms; }
    int gameTicks() override { return ticks; }
    int updateInterval() override { return interval; }
    void screenSize(int& w, int& h) override
    {
        w = width;
        h = height;
    }
    bool eyeMovement(float& length) override
    {
        // The length is written even when hasCamera is false.
        length = eyeMoved;
        return hasCamera;
    }
    bool pointer(float& x, float& y) override
    {
        x = pointerX;
        y = pointerY;
        return true;
    }
    bool isInputGrabbed() override { return grabbed; }
    std::string mediaDir() override { return media; }
    // Null means no advertising layer at all; an empty online table means a layer without content.
    LoaderAdverts* adverts() override { return withAdverts ? &ads : nullptr; }
    void pumpEvents() override { ++pumps; }
    void swapBuffers() override { ++swaps; }
    void enterCinemaMode() override { ++cinemaEntered; }
    void leaveCinemaMode() override { ++cinemaLeft; }

    // A spot made at 1000 and ended after ms += 1500 reports an impression of 1500.
    uint32_t ms = 1000;
    int ticks = 0;
    int interval = 8;
    int width = 800, height = 600;
    bool hasCamera = true;
    float eyeMoved = 0.0f;
    // Fractions of the screen: 0.5, 0.5 on 1024 x 768 puts the arrow's tip at 512, 384.
    float pointerX = 0.5f, pointerY = 0.5f;
    bool grabbed = false;
    std::string media = "/media/";
    bool withAdverts = true;
    FakeAdverts ads;
    int pumps = 0, swaps = 0, cinemaEntered = 0, cinemaLeft = 0;
};

} // namespace hudtest
