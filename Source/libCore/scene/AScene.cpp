/*
 * Runs a screen described in XML: its layers, the dialogs stacked on one of them, key focus,
 * scrolling and layer commands. Loading fills the layers and name lists; activation shows the
 * start dialogs or puts back those still stacked, and deactivation takes them off the screen but
 * keeps the stack. That stack, `dialogs`, is keyed by rank and walked from bottom to top, and the
 * widget order and modal stack are rebuilt from it. Changes to it on a live scene are wrapped in
 * NoteKeys and GiveKeysBack so that key focus survives.
 */
#include "libCore/scene/AScene.h"

#include "Framework/App/AppBase.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetFlags.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/ColorVector.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/scene/DialogEffects.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {
namespace {

constexpr int KeyLeftArrow = 0x25;
constexpr int KeyRightArrow = 0x27;

Rect ApplicationArea() {
    if (TheAppBase)
        return Rect(0, 0, TheAppBase->width, TheAppBase->height);
    return Rect(0, 0, 1024, 768);
}

GUIDialog* AsDialog(Widget* widget) {
    return dynamic_cast<GUIDialog*>(widget);
}

std::wstring NameOf(const Widget* widget) {
    auto* named = dynamic_cast<const ExtendedWidget*>(widget);
    return named ? named->GetName() : std::wstring();
}

// Whether `widget` is `root` or lies in its tree (compared by address only: a
// widget remembered may have left it).
bool InTree(const WidgetContainer& root, const Widget* widget) {
    if (&root == widget)
        return true;
    for (const Widget* child : root.children)
        if (InTree(*child, widget))
            return true;
    return false;
}

// Whether `widget` belongs to the stacked dialog: the dialog, one of its controls
// (which lie beside it in the manager) or what they hold.
bool HoldsWidget(const Widget& stacked, const Widget* widget) {
    if (InTree(stacked, widget))
        return true;
    if (auto* container = dynamic_cast<const ControlContainer*>(&stacked))
        for (const auto& control : container->GetControls())
            if (control->widget && InTree(*control->widget, widget))
                return true;
    return false;
}

// A widget that may have the keys: in the manager, and not under the widget that
// mutes what lies below it (the highest modal one).
bool MayTakeKeys(const WidgetManager& manager, const Widget* widget) {
    // This reads through the pointer, so the widget must still exist. For a remembered widget,
    // GiveKeysBack asks HoldsWidget first, which compares addresses only.
    if (!widget || widget->manager != &manager)
        return false;
    const Widget* modal = manager.baseModalWidget;
    return !modal || widget == modal || !(manager.belowModalFlags.remove & WidgetFlagAllowFocus) ||
           !manager.IsBelow(widget, modal);
}

} // namespace

AScene::AScene(const std::wstring& sceneName)
    : ExtendedWidget(KindScene), sceneDocument(std::make_unique<TiXmlDocument>()) {
    SetName(sceneName);
    ExtendedWidget::Resize(0, 0, 1024, 768);
}

AScene::~AScene() {
    ClearLayout();
    // The focus stack holds plain pointers to its owners, and GiveKeysBack reads through them, so
    // this scene's record must go before the scene does.
    if (TheDialogsManager)
        TheDialogsManager->ForgetFocus(this);
}

// --- Loading -------------------------------------------------------------------------------------

bool AScene::LoadDocument(const std::wstring& path) {
    // True means only that the document was read. Whether it had a root element to load from is
    // kept in layoutLoaded.
    if (!LoadXmlDocument(path, *sceneDocument)) {
        WriteDebugOutput("Scene: " + XmlLoadProblem(*sceneDocument, NarrowString(path)) + "\n");
        return false;
    }
    layoutLoaded = Load(sceneDocument->RootElement());
    return true;
}

const TiXmlElement* AScene::DocumentRoot() const {
    return sceneDocument->RootElement();
}

void AScene::ReadNameList(const TiXmlElement* root, const char* listName, std::vector<std::wstring>& names) {
    // A missing list leaves the names as they were, while a list without items empties them.
    const TiXmlElement* list = root->FirstChildElement(listName);
    if (!list)
        return;
    names.clear();
    for (const TiXmlElement* item = list->FirstChildElement("DlgName"); item;
         item = item->NextSiblingElement("DlgName")) {
        std::wstring name;
        GetXmlText(item, name);
        names.push_back(name);
    }
}

bool AScene::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    ReadNameList(element, "Layers", dialogOrder);
    ReadNameList(element, "ShowDlg", startDialogs);
    ReadNameList(element, "BanDlg", bannedDialogs);
    LoadScriptDepot(element->FirstChildElement("Commands"));
    // Without a "Focus" element the scene itself takes the focus on activation.
    focusTarget = L"SCENE";
    if (const TiXmlElement* focus = element->FirstChildElement("Focus"))
        GetXmlText(focus, focusTarget);
    if (const TiXmlElement* config = element->FirstChildElement("Cfg"))
        ReadConfig(config);
    // The layers are added to those already present, so a scene that was loaded before must go
    // through ClearLayout first.
    if (const TiXmlElement* interfaceLayer = element->FirstChildElement("InterfaceLayer"))
        ReadLayers(interfaceLayer);
    LoadBindings(element->FirstChildElement("Keyboard"));
    return true;
}

void AScene::ReadConfig(const TiXmlElement* config) {
    redrawEveryFrame = GetXmlBoolText(config->FirstChildElement("MarkDirty"), false);
    clip = GetXmlBoolText(config->FirstChildElement("Clip"), clip);
    viewPort = ApplicationArea();
    GetXmlRectText(config->FirstChildElement("ViewPort"), viewPort);
    // The region starts as the view itself, so it must be set after the view port is read. Without
    // a "Region" element there is then no room to scroll: ViewOriginFor gives the view's own
    // corner for each point inside it.
    region = viewPort;
    GetXmlRectText(config->FirstChildElement("Region"), region);
    const TiXmlElement* scroll = config->FirstChildElement("Scroll");
    scrollByKeyboard = GetXmlBoolAttr(scroll, "keyboard", false);
    scrollByMouse = GetXmlBoolAttr(scroll, "mouse", false);
    GetXmlFloatAttr(scroll, "speed", scrollSpeed);
    GetXmlRectAttr(scroll, L"border", scrollBorder);
}

void AScene::ReadLayers(const TiXmlElement* interfaceLayer) {
    for (const TiXmlElement* child = interfaceLayer->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        std::unique_ptr<Layer> layer = Layer::CreateLayer(child);
        if (!layer) {
            ReportControlProblem(child, L"the layer type is neither WIDGET nor CINEMA; skipped");
            continue;
        }
        // The tag serves as the layer's name. LoadDeferredLayers uses it to find the element
        // again, and GetLayer takes the first match, so tags should differ within a scene.
        layer->SetName(WidenCString(child->Value()));
        LayerEntry entry;
        // A deferred layer is made and named now but stays empty until LoadDeferredLayers fills
        // it.
        entry.deferred = GetXmlBoolAttr(child, "unload", false);
        layer->scrolls = GetXmlBoolAttr(child, "scroll", false);
        if (!entry.deferred)
            layer->LoadControls(child);
        entry.layer = std::move(layer);
        layers.push_back(std::move(entry));
    }
}

void AScene::ClearLayout() {
    // Effects go first, while the stack through which they are found is still filled.
    PurgeDialogEffects(true);
    // Dialogs still on the layers leave the widget manager with them; the modal and
    // focus stacks must not keep them.
    for (Widget* widget : StackedDialogs())
        DetachDialogWidget(widget);
    layers.clear();
    currentLayer = nullptr;
    dialogs.clear();
    modalPushed.clear();
    keysHeldIn.clear();
    places.clear();
    layoutLoaded = false;
}

bool AScene::Create(const std::wstring& path) {
    if (path.empty())
        return false;
    if (!LoadXmlDocument(path, *sceneDocument) || !sceneDocument->RootElement()) {
        WriteDebugOutput("Scene: " + XmlLoadProblem(*sceneDocument, NarrowString(path)) + "\n");
        return false;
    }
    // Only the commands are read here, so that the Create event has something to run; layers, name
    // lists and key bindings are left as they are.
    LoadScriptDepot(sceneDocument->RootElement()->FirstChildElement("Commands"));
    FireEventNow(L"Create");
    return true;
}

bool AScene::OnLoad() {
    resourcesLoaded = true;
    FireEventNow(L"Load");
    return true;
}

void AScene::OnUnload() {
    resourcesLoaded = false;
    FireEventNow(L"Unload");
}

void AScene::LoadDeferredLayers() {
    // The elements come from the scene's own document, so it must still be the one the layers were
    // built from. An empty document makes this do nothing.
    const TiXmlElement* root = DocumentRoot();
    const TiXmlElement* interfaceLayer = root ? root->FirstChildElement("InterfaceLayer") : nullptr;
    if (!interfaceLayer)
        return;
    for (LayerEntry& entry : layers) {
        if (!entry.deferred)
            continue;
        const std::string tag = NarrowString(entry.layer->GetName());
        if (const TiXmlElement* element = interfaceLayer->FirstChildElement(tag.c_str()))
            entry.layer->LoadContent(element);
    }
}

void AScene::UnloadDeferredLayers() {
    // Only the controls go. The layer objects keep their place and name, so LoadDeferredLayers can
    // fill them again.
    for (LayerEntry& entry : layers)
        if (entry.deferred)
            entry.layer->DeleteControls();
}

// --- Widget manager and activation ---------------------------------------------------------------

WidgetManager* AScene::SceneManager() const {
    // The scene's own manager wins, then the one given to Activate, then the application's. Code
    // that must act only on a scene in its manager, such as the NoteKeys and GiveKeysBack calls,
    // passes `manager` instead, where null turns it off.
    if (manager)
        return manager;
    if (activationManager)
        return activationManager;
    return TheAppBase ? TheAppBase->widgetManager : nullptr;
}

void AScene::AddedToManager(WidgetManager* newManager) {
    ExtendedWidget::AddedToManager(newManager);
    if (!newManager)
        return;
    for (LayerEntry& entry : layers) {
        newManager->AddWidget(entry.layer.get());
        entry.layer->clip = false;
    }
}

void AScene::RemovedFromManager(WidgetManager* oldManager) {
    // The reverse of AddedToManager: the layers leave before the scene does.
    if (oldManager)
        for (LayerEntry& entry : layers)
            oldManager->RemoveWidget(entry.layer.get());
    ExtendedWidget::RemovedFromManager(oldManager);
}

void AScene::Resize(int newX, int newY, int newWidth, int newHeight) {
    ExtendedWidget::Resize(newX, newY, newWidth, newHeight);
    for (LayerEntry& entry : layers)
        entry.layer->Resize(newX, newY, 0, 0);
}

void AScene::Activate(WidgetManager* widgetManager) {
    activationManager = widgetManager;
    SetVisible(true);
    // The scene is pushed before its dialogs, so its focus record is older than theirs and
    // GiveKeysBack, which walks from the newest, tries them first.
    DialogsManager::Instance().PushFocus(this, widgetManager);
    // Deactivate leaves `dialogs` filled, so a scene that comes back gets the dialogs it had, and
    // the start list is used only when the stack is empty.
    if (dialogs.empty())
        ShowStartDialogs();
    else
        for (Widget* widget : StackedDialogs())
            AttachDialogWidget(widget);
    FireEventNow(L"Activate");
    ApplyFocusTarget(widgetManager);
    viewCenter = Vec2();
    Resize(viewPort.x, viewPort.y, viewPort.width, viewPort.height);
}

void AScene::ShowStartDialogs() {
    // A name with no dialog behind it is passed over. Unranked asks for the rank to be looked up
    // by name.
    for (const std::wstring& name : startDialogs)
        if (GUIDialog* dialog = DialogsManager::Instance().GetDialog(name))
            AddDialog(dialog, true, Unranked);
}

void AScene::ApplyFocusTarget(WidgetManager* widgetManager) {
    // Called once the dialogs are up, since a dialog named as target gets the focus only if it is
    // shown. An empty target leaves the focus where the dialogs put it.
    if (focusTarget.empty())
        return;
    if (UpperCaseCopyW(focusTarget) == L"SCENE") {
        DialogsManager::Instance().PushFocus(this, widgetManager);
        return;
    }
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(focusTarget);
    if (dialog && dialog->IsShown())
        DialogsManager::Instance().PushFocus(dialog, widgetManager);
}

void AScene::Deactivate() {
    if (!manager)
        return;
    // Taken off from the top down, so a modal dialog has none of the scene's others above it when
    // its turn comes and TakeOffModalStack need not put them back. The stack itself is kept for
    // the next Activate.
    std::vector<Widget*> stacked = StackedDialogs();
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
        DetachDialogWidget(*it);
    DialogsManager::Instance().PopFocus(this, manager);
    SetVisible(false);
    FireEventNow(L"Deactivate");
}

// --- Dialogs ------------------------------------------------------------------------------------

bool AScene::IsShownWidget(const Widget* widget) {
    // A plain widget has no shown state to ask for, so being in a manager stands for it.
    if (auto* extended = dynamic_cast<const ExtendedWidget*>(widget))
        return extended->IsShown();
    return widget->manager != nullptr;
}

std::vector<Widget*> AScene::StackedDialogs() const {
    // A copy, bottom to top, so callers can change `dialogs` while they walk it.
    std::vector<Widget*> stacked;
    for (const auto& entry : dialogs)
        stacked.push_back(entry.second);
    return stacked;
}

int AScene::DialogOrderIndex(const std::wstring& name) const {
    auto found = std::find(dialogOrder.begin(), dialogOrder.end(), name);
    return found == dialogOrder.end() ? Unranked : static_cast<int>(found - dialogOrder.begin());
}

int AScene::RankFor(const Widget* widget, int rank) const {
    // A rank of 0 or more given by the caller beats the order list.
    return rank >= 0 ? rank : RankOf(NameOf(widget));
}

int AScene::RankOf(const std::wstring& dialogName) const {
    // An unlisted dialog takes the slot of the "SCENE_DIALOG" entry. With the order Map,
    // SCENE_DIALOG, Menu, the dialog Menu gets 2 and an unlisted one gets 1, below it. Without
    // that entry it stays Unranked.
    const int listed = DialogOrderIndex(dialogName);
    return listed != Unranked ? listed : DialogOrderIndex(L"SCENE_DIALOG");
}

Layer* AScene::DialogLayer() {
    Layer* layer = GetLayer(DialogLayerName);
    WidgetManager* widgetManager = SceneManager();
    // HideLayer may have taken the layer out while it held no dialogs, so it is added again before
    // something is put on it.
    if (layer && widgetManager)
        widgetManager->AddWidget(layer);
    return layer;
}

bool AScene::MutesBelow(const Widget* widget) const {
    for (const auto& place : places)
        if (place.second.get() == widget)
            return true;
    if (auto* dialog = dynamic_cast<const GUIDialog*>(widget))
        return dialog->IsModal() || dialog->standsInForModal;
    // A modal dialog's picture on its way in, until the dialog itself comes.
    if (auto* coming = dynamic_cast<const DlgEfxShowHide*>(widget))
        return coming->GetRole() == BaseDlgEfx::Role::Opening && !coming->effectFinished &&
               coming->GetDialog() && coming->GetDialog()->IsModal();
    return false;
}

void AScene::ModalOpened(Widget* widget, WidgetManager* widgetManager) {
    if (!widgetManager || !MutesBelow(widget))
        return;
    widgetManager->AddBaseModal(widget);
    // ModalClosed goes by this record, which keeps the added and removed calls to the application
    // in pairs even if the dialog's modal flag changes in between.
    modalPushed.insert(widget);
    if (TheAppBase)
        TheAppBase->OnModalDialogAdded();
}

void AScene::ModalClosed(Widget* widget, WidgetManager* widgetManager) {
    // What was pushed, whatever the dialog's modal flag says now.
    if (!modalPushed.erase(widget))
        return;
    if (TheAppBase)
        TheAppBase->OnModalDialogRemoved();
    if (widgetManager)
        TakeOffModalStack(widget, *widgetManager);
}

void AScene::TakeOffModalStack(Widget* widget, WidgetManager& widgetManager) {
    std::list<ModalLayer>& stack = widgetManager.modalStack;
    auto holds = [&stack](const Widget* w) {
        return std::any_of(stack.begin(), stack.end(),
                           [w](const ModalLayer& layer) { return layer.widget == w; });
    };
    if (!holds(widget))
        return;
    // The manager takes modal widgets off its stack from the top only (and may take
    // several at once): the ones above this dialog come off with it and go back on.
    std::vector<Widget*> above;
    // With A, B, C on the stack and C on top, taking off A collects C, B. The loop below removes
    // C, B and A, and the last one adds B and then C, so their order is kept.
    for (auto it = stack.rbegin(); it != stack.rend() && it->widget != widget; ++it)
        above.push_back(it->widget);
    while (!stack.empty() && holds(widget)) {
        const size_t before = stack.size();
        widgetManager.RemoveBaseModal(stack.back().widget);
        // If the manager declined to remove the top, the loop would never end without this test.
        if (stack.size() == before)
            break;
    }
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if (!holds(*it))
            widgetManager.AddBaseModal(*it);
}

bool AScene::AddDialog(Widget* widget, bool show, int rank) {
    // The refusals come before the stack is touched, so after a false result callers such as
    // HoldPlaceFor and AddDialogEffect can destroy the widget they own.
    if (!widget || IsShownWidget(widget))
        return false;
    const std::wstring name = NameOf(widget);
    if (std::find(bannedDialogs.begin(), bannedDialogs.end(), name) != bannedDialogs.end())
        return false;
    Layer* layer = DialogLayer();
    if (!layer)
        return false;
    WidgetManager* widgetManager = SceneManager();
    // Taking the dialogs off can cost the focused control its keys, so the holder is noted while
    // it is still in place.
    NoteKeys(manager);
    // The whole stack comes off and goes back on so that the widget order follows rank and not
    // time of arrival: a dialog of rank 1 added to ranks 0 and 2 ends between them.
    TakeDialogsOff(*layer, widgetManager);
    dialogs.emplace(RankFor(widget, rank), widget);
    PutDialogsOn(*layer, widgetManager);
    if (widget->wantsFocus)
        DialogsManager::Instance().PushFocus(widget, widgetManager);
    // After the new dialog had its chance at the focus; this changes nothing if the widget that
    // now has the keys may keep them.
    GiveKeysBack(manager);
    if (show)
        widget->SetVisible(true);
    if (GUIDialog* dialog = AsDialog(widget)) {
        // The Show event comes last, when the dialog is stacked, visible and prepared, so its
        // commands meet a finished state.
        dialog->PrepareShow();
        dialog->FireEventNow(L"Show");
    }
    return true;
}

void AScene::RestackDialogs() {
    Layer* layer = GetLayer(DialogLayerName);
    if (!layer || dialogs.empty())
        return;
    WidgetManager* widgetManager = SceneManager();
    // Putting the dialogs back asks MutesBelow again for each, so a changed modal flag takes
    // effect. Ranks are not worked out anew, since they are the keys of `dialogs`.
    NoteKeys(manager);
    TakeDialogsOff(*layer, widgetManager);
    PutDialogsOn(*layer, widgetManager);
    GiveKeysBack(manager);
}

void AScene::HoldPlaceFor(const std::wstring& dialogName) {
    if (dialogName.empty() || places.count(dialogName))
        return;
    // Nothing to draw and no mouse of its own: it only stands in the stack.
    auto place = std::make_unique<Widget>();
    place->mouseVisible = false;
    Widget* held = place.get();
    places.emplace(dialogName, std::move(place));
    if (!AddDialog(held, true, RankOf(dialogName)))
        places.erase(dialogName);
}

void AScene::ReleasePlaceOf(const std::wstring& dialogName) {
    auto place = places.find(dialogName);
    if (place == places.end())
        return;
    // Moved out of the map so that the widget lives until the end of the method, past the calls
    // that still use its address. The modal stack is put right all the same, as ModalClosed goes
    // by modalPushed and not by `places`.
    std::unique_ptr<Widget> released = std::move(place->second);
    places.erase(place);
    RemoveDialog(released.get());
    // Off the layer's list too where the scene left its manager with it.
    if (Layer* layer = GetLayer(DialogLayerName))
        layer->RemoveLayerWidget(released.get());
}

void AScene::EraseFromStack(const Widget* widget) {
    keysHeldIn.erase(widget);
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
        if (it->second == widget) {
            // The erase ends the iterator's life, so the walk must stop here.
            dialogs.erase(it);
            return;
        }
}

void AScene::TakeDialogsOff(Layer& layer, WidgetManager* widgetManager) {
    // Top first, for the same reason as in Deactivate. `dialogs` keeps its entries, and
    // PutDialogsOn works from them.
    const std::vector<Widget*> stacked = StackedDialogs();
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        layer.RemoveLayerWidget(*it);
        ModalClosed(*it, widgetManager);
    }
}

void AScene::PutDialogsOn(Layer& layer, WidgetManager* widgetManager) {
    // Bottom first, so the modal stack is built in the same order as the dialogs.
    for (Widget* stacked : StackedDialogs()) {
        layer.AddLayerWidget(stacked);
        ModalOpened(stacked, widgetManager);
    }
}

void AScene::NoteKeys(WidgetManager* widgetManager) {
    // Must run before a dialog is taken off. Focus that lies outside the stacked dialogs is not
    // recorded, and a null manager makes this a no-op.
    Widget* keys = widgetManager ? widgetManager->focusWidget : nullptr;
    if (!keys)
        return;
    for (const auto& entry : dialogs)
        if (HoldsWidget(*entry.second, keys)) {
            keysHeldIn[entry.second] = keys;
            return;
        }
}

void AScene::GiveKeysBack(WidgetManager* widgetManager) {
    // The current holder keeps the keys if it may. Otherwise the dialogs are tried from the top
    // down, each with the widget last noted in it, then the focus owners from the newest back.
    // When a modal dialog closes over one with an edit field, the field noted earlier gets the
    // keys again.
    if (!widgetManager || MayTakeKeys(*widgetManager, widgetManager->focusWidget))
        return;
    Widget* next = nullptr;
    const std::vector<Widget*> stacked = StackedDialogs();
    for (auto it = stacked.rbegin(); it != stacked.rend() && !next; ++it) {
        const auto kept = keysHeldIn.find(*it);
        // HoldsWidget must stay ahead of MayTakeKeys: the remembered control may be gone, and the
        // address test proves it is still in the dialog before it is read.
        if (kept != keysHeldIn.end() && HoldsWidget(**it, kept->second) &&
            MayTakeKeys(*widgetManager, kept->second))
            next = kept->second;
        // What lies under the highest modal widget takes no keys.
        if (*it == widgetManager->baseModalWidget)
            break;
    }
    const std::vector<FocusManager::Record>& owners = DialogsManager::Instance().GetFocusStack();
    for (auto it = owners.rbegin(); it != owners.rend() && !next; ++it)
        if (MayTakeKeys(*widgetManager, it->owner))
            next = it->owner;
    // With no candidate left this is null, and no widget has the keys.
    widgetManager->SetFocus(next);
}

bool AScene::AddDialogEffect(std::unique_ptr<ExtendedWidget> effect, int rank) {
    // Ownership passes to the scene only on success; a refused effect dies with the argument, and
    // the stack never held it.
    if (!effect || !AddDialog(effect.get(), true, rank))
        return false;
    effects.push_back(std::move(effect));
    return true;
}

void AScene::RemoveDialog(Widget* widget) {
    if (!widget)
        return;
    // Note, detach, erase, then give back: the removed dialog must be off the stack before the
    // keys are handed out, or it could be chosen again. The Hide event follows, and is fired even
    // for a dialog that was not on screen.
    NoteKeys(manager);
    DetachDialogWidget(widget);
    EraseFromStack(widget);
    GiveKeysBack(manager);
    if (GUIDialog* dialog = AsDialog(widget))
        dialog->FireEventNow(L"Hide");
}

void AScene::AttachDialogWidget(Widget* widget) {
    if (!widget || IsShownWidget(widget))
        return;
    Layer* layer = DialogLayer();
    if (!layer)
        return;
    WidgetManager* widgetManager = SceneManager();
    // Added without a restack, so the order of calls decides the order on screen; Activate calls
    // this from the bottom up.
    layer->AddLayerWidget(widget);
    DialogsManager::Instance().PushFocus(widget, widgetManager);
    widget->SetVisible(true);
    widget->clip = true;
    ModalOpened(widget, widgetManager);
}

void AScene::DetachDialogWidget(Widget* widget) {
    // The entry in `dialogs` stays, which lets Activate attach the widget again. Removing it for
    // good also takes EraseFromStack.
    if (!widget || !IsShownWidget(widget))
        return;
    WidgetManager* widgetManager = SceneManager();
    if (Layer* layer = GetLayer(DialogLayerName))
        layer->RemoveLayerWidget(widget);
    ModalClosed(widget, widgetManager);
    DialogsManager::Instance().PopFocus(widget, widgetManager);
}

void AScene::RemoveAllDialogs() {
    // No Hide events are fired here, unlike in RemoveDialog.
    if (manager) {
        const std::vector<Widget*> stacked = StackedDialogs();
        for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
            DetachDialogWidget(*it);
    }
    // Must come before the stack is cleared, since the effects to destroy are looked up in
    // `dialogs`.
    PurgeDialogEffects(true);
    dialogs.clear();
    keysHeldIn.clear();
    places.clear();
}

void AScene::PurgeDialogEffects(bool all) {
    // Collected first, because EraseFromStack changes the container being walked.
    std::vector<Widget*> purged;
    for (const auto& entry : dialogs) {
        auto* effect = dynamic_cast<ExtendedWidget*>(entry.second);
        if (effect && effect->GetKind() == KindDialogEffect && (all || effect->effectFinished))
            purged.push_back(entry.second);
    }
    if (purged.empty())
        return;
    // The keys go back only on a scene in its manager (not as it is torn down).
    NoteKeys(manager);
    for (Widget* widget : purged) {
        DetachDialogWidget(widget);
        EraseFromStack(widget);
        // This destroys the effect, so it comes after the layer, the modal and focus stacks and
        // `dialogs` have let go of the pointer.
        effects.erase(std::remove_if(effects.begin(), effects.end(),
                                     [widget](const std::unique_ptr<ExtendedWidget>& owned) {
                                         return owned.get() == widget;
                                     }),
                      effects.end());
    }
    GiveKeysBack(manager);
}

// --- Layers --------------------------------------------------------------------------------------

Layer* AScene::GetLayer(const std::wstring& layerName) const {
    // An empty name means the first layer.
    if (layerName.empty())
        return layers.empty() ? nullptr : layers.front().layer.get();
    for (const LayerEntry& entry : layers)
        if (entry.layer->GetName() == layerName)
            return entry.layer.get();
    return nullptr;
}

void AScene::Echo(const std::wstring& message) {
    CommandListener::Instance().ExecuteCommand(L"echo(" + message + L")", 0);
}

bool AScene::HoldsDialogs(const Layer& layer) {
    // While this is true the layer must stay in the manager, because the open dialogs would leave
    // the screen with it although `dialogs` still lists them.
    return layer.GetName() == DialogLayerName && !layer.GetAttached().empty();
}

void AScene::HideLayer(const std::wstring& layerName) {
    if (const Layer* dialogLayer = GetLayer(DialogLayerName);
        layerName == DialogLayerName && dialogLayer && HoldsDialogs(*dialogLayer)) {
        Echo(L"Can't_hide_layer_" + layerName + L":_it_holds_the_dialogs");
        return;
    }
    WidgetManager* widgetManager = SceneManager();
    bool found = false;
    // All layers of that name are removed, whereas ShowLayer stops at the first one.
    for (LayerEntry& entry : layers)
        if (entry.layer->GetName() == layerName) {
            if (widgetManager)
                widgetManager->RemoveWidget(entry.layer.get());
            found = true;
        }
    Echo(found ? L"Layer_" + layerName + L"_was_hided"
               : L"Can't_hide_layer_" + layerName + L":_layer_not_found");
}

void AScene::ShowLayer(const std::wstring& layerName) {
    for (LayerEntry& entry : layers)
        if (entry.layer->GetName() == layerName) {
            // The others are hidden only once the name is found, so a wrong name leaves the screen
            // as it was.
            HideAllLayers();
            if (WidgetManager* widgetManager = SceneManager()) {
                widgetManager->AddWidget(entry.layer.get());
                // The dialog layer is not hidden while it holds dialogs, so a layer added now
                // could cover them without this step.
                KeepDialogsOver(*entry.layer);
            }
            currentLayer = entry.layer.get();
            Echo(L"Layer_" + layerName + L"_was_showed");
            return;
        }
    Echo(L"Can't_show_layer_" + layerName + L":_layer_not_found");
}

void AScene::HideAllLayers() {
    if (WidgetManager* widgetManager = SceneManager())
        for (LayerEntry& entry : layers)
            if (!HoldsDialogs(*entry.layer))
                widgetManager->RemoveWidget(entry.layer.get());
    Echo(L"All_layers_hiden");
}

void AScene::KeepDialogsOver(Layer& shown) {
    Layer* dialogLayer = GetLayer(DialogLayerName);
    // Reordering makes sense only for two different layers that are in the same manager.
    if (dialogLayer && dialogLayer != &shown && dialogLayer->manager && shown.manager == dialogLayer->manager)
        dialogLayer->PlaceAllInFrontOf(shown.GetLastPlaced());
}

void AScene::PauseLayers(bool pause) {
    for (LayerEntry& entry : layers)
        entry.layer->SetUpdatesFrozen(pause);
}

void AScene::DrawLayerWidgets(Graphics* g, const std::wstring& layerName) {
    Layer* layer = layerName.empty() ? nullptr : GetLayer(layerName);
    // An empty or unknown name falls back on the layer last shown by ShowLayer.
    if (!layer)
        layer = currentLayer;
    if (!layer || !g)
        return;
    const std::vector<Widget*> attached = layer->GetAttached();
    for (Widget* widget : attached) {
        // A fresh copy for each widget keeps the offsets from adding up: with widgets at x 10 and
        // x 30, a shared one would draw the second at 40.
        Graphics copy(*g);
        copy.Translate(widget->x, widget->y);
        widget->Draw(&copy);
    }
}

void AScene::HandleCommand(const std::wstring& commandName, const std::wstring& argumentText) {
    const ParsedCommand command(commandName, argumentText);
    // The request is only noted, and Update carries it out. There is one slot, so a second command
    // before the next Update replaces the first.
    if (commandName == L"screen_hide_layers") {
        pendingLayerOp = HideAllLayersOp;
    } else if (commandName == L"screen_show_layer" || commandName == L"screen_hide_layer") {
        if (command.HasNoArgs()) {
            CommandListener::Instance().ExecuteCommand(
                L"echo(No arguments for command \"" + commandName + L"\")", 0);
            return;
        }
        pendingLayerName = command.Arg(0);
        pendingLayerOp = commandName == L"screen_show_layer" ? ShowLayerOp : HideLayerOp;
    }
}

void AScene::RunPendingLayerOp() {
    const int op = pendingLayerOp;
    // Cleared before the work starts, so a request made by a command that runs meanwhile is kept
    // for the next Update.
    pendingLayerOp = NoLayerOp;
    switch (op) {
    case HideLayerOp:
        HideLayer(pendingLayerName);
        break;
    case ShowLayerOp:
        ShowLayer(pendingLayerName);
        break;
    case HideAllLayersOp:
        HideAllLayers();
        break;
    default:
        break;
    }
}

// --- Updates, keys and scrolling ---------------------------------------------------------------------

void AScene::Update() {
    PurgeDialogEffects(false);
    ScrollWithMouse();
    ExtendedWidget::Update();
    if (redrawEveryFrame && !dirty)
        MarkDirty();
    // Comes last, so layers are not added or removed by a command while the base update is
    // running.
    RunPendingLayerOp();
}

void AScene::ScrollWithMouse() {
    WidgetManager* widgetManager = SceneManager();
    if (!scrollByMouse || !widgetManager)
        return;
    const int mx = widgetManager->lastMouseX;
    const int my = widgetManager->lastMouseY;
    if (!viewPort.ContainsPoint(mx, my))
        return;
    const int left = viewPort.x;
    const int right = viewPort.x + viewPort.width;
    const int top = viewPort.y;
    const int bottom = viewPort.y + viewPort.height;
    float dx = 0;
    // The border's four fields are strip widths, not a rectangle: x left, width right, y top,
    // height bottom. For a view from 0 to 1024 with 20 on both sides, mouse positions 1 to 19
    // scroll left and 1005 to 1023 scroll right.
    if (left < mx && mx < left + scrollBorder.x)
        dx = -1;
    else if (right - scrollBorder.width < mx && mx < right)
        dx = 1;
    float dy = 0;
    if (top < my && my < top + scrollBorder.y)
        dy = -1;
    else if (bottom - scrollBorder.height < my && my < bottom)
        dy = 1;
    if (dx != 0 || dy != 0)
        ScrollBy(Vec2(dx, dy));
}

Vec2 AScene::ViewOriginFor(const Vec2& point) const {
    const float viewWidth = static_cast<float>(viewPort.width);
    const float viewHeight = static_cast<float>(viewPort.height);
    // Centres the view on the point, then holds it inside the region. With a view 1024 wide and a
    // region from 0 to 2000, point 1800 gives 1288, whose right edge of 2312 is past the region,
    // so the origin becomes 976.
    Vec2 origin(point.x - viewWidth * 0.5f, point.y - viewHeight * 0.5f);
    const float regionX = static_cast<float>(region.x);
    const float regionY = static_cast<float>(region.y);
    if (regionX > origin.x)
        origin.x = regionX;
    else if (regionX + static_cast<float>(region.width) < origin.x + viewWidth)
        origin.x = regionX + static_cast<float>(region.width) - viewWidth;
    if (regionY > origin.y)
        origin.y = regionY;
    else if (regionY + static_cast<float>(region.height) < origin.y + viewHeight)
        origin.y = regionY + static_cast<float>(region.height) - viewHeight;
    return origin;
}

bool AScene::ScrollTo(const Vec2& point) {
    // A point outside the region is refused outright, not moved to the edge, and nothing changes.
    if (!region.ContainsPoint(TruncToInt(point.x), TruncToInt(point.y)))
        return false;
    const Vec2 newOrigin = ViewOriginFor(point);
    // Worked out before viewCenter is overwritten, as the shift is the difference between the two
    // origins.
    const Vec2 oldOrigin = ViewOriginFor(viewCenter);
    viewCenter = point;
    // Old minus new, because controls move against the view: an origin going from 0 to 88 shifts
    // them by -88. Near an edge both origins are held at the same value, so the centre moves while
    // the controls stay.
    const Point delta(RoundToInt(oldOrigin.x - newOrigin.x), RoundToInt(oldOrigin.y - newOrigin.y));
    for (LayerEntry& entry : layers)
        entry.layer->MoveControlsBy(delta);
    OnScrolled();
    return true;
}

bool AScene::ScrollBy(const Vec2& direction) {
    // The speed is the distance covered by one call. A step that would take the centre out of the
    // region is dropped whole by ScrollTo.
    return ScrollTo(Vec2(viewCenter.x + direction.x * scrollSpeed, viewCenter.y + direction.y * scrollSpeed));
}

void AScene::KeyDown(int keyCode) {
    // The arrows are kept from the base class only while keyboard scrolling is on.
    if (scrollByKeyboard && keyCode == KeyLeftArrow)
        ScrollBy(Vec2(-1, 0));
    else if (scrollByKeyboard && keyCode == KeyRightArrow)
        ScrollBy(Vec2(1, 0));
    else
        ExtendedWidget::KeyDown(keyCode);
}

void AScene::KeyUp(int keyCode) {
    // Key codes are acted on when the key is released; KeyDown is left to scrolling and the base
    // class.
    OnKeyCode(keyCode);
}

void AScene::HandleKeyChar(wchar_t character) {
    // The base class sees a character only if OnKeyChar did not take it.
    if (!OnKeyChar(character))
        ExtendedWidget::KeyChar(character);
}

} // namespace Kit
