// The toolkit's description classes and the names skin files use for them. Registered once,
// on the first lookup or registration, so no registration depends on the order in which
// static objects of different files are built. They are never unregistered: the registry stays
// usable while static objects are destroyed.

#include "frostgui/core/Button.h"
#include "frostgui/core/CheckBox.h"
#include "frostgui/core/ComboBox.h"
#include "frostgui/core/Descriptions.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/ScrollBar.h"
#include "frostgui/core/Serialization.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/XMLArchive.h"

namespace Frost {
namespace Core {

namespace {

template <class T>
void registerClass(
    const char* name, std::function<T*()> creator = [] { return new T(); })
{
    auto* factory = new Factory<T>(name, std::move(creator));
    new Serializer<XMLOutputArchive, T>(*factory);
    new Serializer<XMLInputArchive, T>(*factory);
}

bool registering = false;
bool registered = false;

} // namespace

void ensureBuiltinDescriptionsRegistered()
{
    if (registered || registering)
        return;
    registering = true;
    registerClass<ButtonStateDesc>("ButtonStateDesc");
    registerClass<ButtonDesc>("ButtonDesc");
    registerClass<FrameWindowDesc>("FrameWindowDesc");
    registerClass<PanelDesc>("PanelDesc");
    registerClass<ComboBoxDesc>("ComboBoxDesc");
    registerClass<ListBoxDesc>("ListBoxDesc");
    registerClass<StaticTextDesc>("StaticTextDesc");
    registerClass<EditFieldDesc>("EditFieldDesc");
    registerClass<SolidSurfaceDesc>("SolidSurfaceDesc");
    registerClass<GradientSurfaceDesc>("GradientSurfaceDesc");
    registerClass<RectangleDesc>("RectangleDesc", [] { return new RectangleDesc(RectangleDesc::normal); });
    registerClass<TextDesc>("TextDesc");
    registerClass<DefaultCheckDesc>("DefaultCheckDesc");
    registerClass<DefaultFrameDesc>("DefaultFrameDesc", [] { return new DefaultFrameDesc(DefaultFrameDesc::top); });
    registerClass<BitmapDesc>("BitmapDesc");
    registerClass<Bitmap1x3Desc>("Bitmap1x3Desc");
    registerClass<ProgressBarDesc>("ProgressBarDesc");
    registerClass<ListControlDesc>("ListControlDesc");
    registerClass<CheckDesc>("CheckDesc");
    registerClass<CheckBoxDesc>("CheckBoxDesc");
    registerClass<SliderDesc>("SliderDesc");
    registerClass<ScrollBarDesc>("ScrollBarDesc");
    registering = false;
    registered = true;
}

} // namespace Core
} // namespace Frost
