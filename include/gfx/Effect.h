#pragma once
// An effect is one named way of drawing (terrain, cel shading, ice, ...). It owns techniques,
// each one rendering path for a class of hardware, and draws with the supported technique of
// highest priority. Draw loops follow one protocol: Begin; per object SetParams(object's
// parameters) and Render(object); End.

#include "gfx/EffectParams.h"
#include "utils/Referenced.h"

#include <memory>
#include <string>
#include <vector>

class GeoChunk;

class Technique {
  public:
    explicit Technique(int priority) : priority_(priority) {}
    virtual ~Technique() = default;
    Technique(const Technique&) = delete;
    Technique& operator=(const Technique&) = delete;

    // Called once, when the technique has been chosen: loads its programs and textures. False
    // when something it needs cannot be built here (a program file missing or not compiling);
    // the effect then drops it and takes the next best technique.
    virtual bool Init() = 0;
    virtual void Begin() = 0;
    // Draws one object, reading its parameters through params_.
    virtual void Render(GeoChunk* chunk) = 0;
    virtual void End() = 0;
    // Whether it can run on this machine with the current settings (GLEW's flags after the
    // shader switch).
    virtual bool IsSupported() = 0;
    // For log lines.
    virtual const char* GetName() const { return "Technique"; }

    int GetPriority() const { return priority_; }

    // The owning effect's block, set when the effect accepts the technique.
    EffectParams* params_ = nullptr;

  private:
    int priority_;
};

// The generic technique every effect carries (priority 0): no textures, draws the object's
// position and colour.
class Standard_Technique : public Technique {
  public:
    Standard_Technique() : Technique(0) {}
    bool Init() override { return true; }
    void Begin() override;
    void Render(GeoChunk* chunk) override;
    void End() override;
    bool IsSupported() override { return true; }
    const char* GetName() const override { return "Standard_Technique"; }
};

class Effect : public Referenced {
  public:
    // componentMask: the VertexComponent bits the effect's objects must supply.
    explicit Effect(int componentMask);
    ~Effect() override;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // A new default-constructed instance of the same class.
    virtual Effect* Clone() const = 0;
    // The registration name, e.g. "CelEffect".
    virtual std::string GetName() const = 0;
    // Creates the effect's techniques and offers each to AddTechnique.
    virtual void RegisterTechniques() = 0;
    // Run by Begin while the dirty flag is set.
    virtual void Prepare() {}

    // Offers the generic technique, then RegisterTechniques, keeps the supported technique of
    // highest priority (the first among equals; priority 0 never displaces the generic one) and
    // initialises it; a technique whose Init fails is dropped for the next best. Runs once.
    void Init();
    // Keeps a supported technique (and owns it); an unsupported one is deleted. True when kept.
    bool AddTechnique(Technique* technique);

    void Begin();
    void Render(GeoChunk* chunk);
    void End();
    // Copies the object's parameters into the effect's block.
    void SetParams(const EffectParams& params) { params_ = params; }
    EffectParams& GetParams() { return params_; }

    int GetComponentMask() const { return componentMask_; }
    void SetId(int id) { id_ = id; }
    int GetId() const { return id_; }
    bool IsInitialized() const { return initialized_; }
    Technique* GetCurrentTechnique() const { return pCurrent_; }
    int NumTechniques() const { return static_cast<int>(techniques_.size()); }
    Technique* GetTechnique(int i) const { return techniques_[i].get(); }

  protected:
    bool IsDirty() const { return dirty_; }

  private:
    Technique* bestTechnique() const;

    Technique* pCurrent_ = nullptr;
    EffectParams params_;
    std::vector<std::unique_ptr<Technique>> techniques_;
    int componentMask_;
    bool dirty_ = true;
    int id_ = 0;
    bool initialized_ = false;
};
