/*
 * Passes spray requests to one emitter function shared by the whole program; while none is set,
 * requests are dropped.
 */
#include "physic/SnowSpray.h"

#include <utility>

namespace {
SnowSprayEmitter& sprayEmitter()
{
    static SnowSprayEmitter emitter;
    return emitter;
}
} // namespace

void setSnowSprayEmitter(SnowSprayEmitter emitter)
{
    sprayEmitter() = std::move(emitter);
}

void emitSnowSpray(const SnowSprayRequest& request)
{
    if (const SnowSprayEmitter& emitter = sprayEmitter())
        emitter(request);
}
