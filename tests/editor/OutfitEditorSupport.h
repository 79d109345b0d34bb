#pragma once
// What the outfit editor's tests share: the editor built and hidden as the configurator state
// builds it, quietly.

#include "../ui/hud/HudTestSupport.h"

#include "editor/EditorMeshConfig.h"

#include <memory>

namespace outfittest {

inline std::unique_ptr<EditorMeshConfig> builtEditor()
{
    hudtest::StdoutLines quiet;
    auto editor = std::make_unique<EditorMeshConfig>();
    editor->build();
    editor->hideWindows();
    return editor;
}

} // namespace outfittest
