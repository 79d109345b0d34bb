#pragma once
// A technique that draws nothing and records what the effect asks of it, for tests of effects
// and draw loops without GL. Each call appends "<name> <operation>" to the shared log.

#include "gfx/Effect.h"
#include "gfx/GeoChunk.h"

#include <string>
#include <vector>

namespace qbtest {

class RecordingTechnique : public Technique {
  public:
    RecordingTechnique(std::string name, int priority, std::vector<std::string>* log, bool supported = true,
                       bool initialises = true)
        : Technique(priority), name_(std::move(name)), log_(log), supported_(supported), initialises_(initialises)
    {
    }
    bool Init() override
    {
        note("Init");
        return initialises_;
    }
    void Begin() override { note("Begin"); }
    void Render(GeoChunk* chunk) override
    {
        lastChunk = chunk;
        note("Render");
    }
    void End() override { note("End"); }
    bool IsSupported() override { return supported_; }
    const char* GetName() const override { return name_.c_str(); }

    GeoChunk* lastChunk = nullptr;

  private:
    void note(const char* op)
    {
        if (log_)
            log_->push_back(name_ + " " + op);
    }
    std::string name_;
    std::vector<std::string>* log_;
    bool supported_;
    bool initialises_;
};

} // namespace qbtest
