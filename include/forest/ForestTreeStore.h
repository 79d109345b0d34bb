#pragma once

#include "utils/Referenced.h"

struct ForestTree;

// What draws and collides the trees of a terrain (the forest manager implements it).
class ForestTreeStore : public Referenced {
  public:
    // Files the tree (its type must be one the store has a model for).
    virtual void addTree(ForestTree* tree) = 0;
    // Takes the tree out; false when the store does not hold it.
    virtual bool removeTree(ForestTree* tree) = 0;
};
