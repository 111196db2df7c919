#pragma once

#include "Framework/Geometry/Geometry.h"
#include "libCore/CommandHandler.h"
#include "libCore/controls/ExtendedWidget.h"
#include "libCore/controls/ScriptDepot.h"
#include "libCore/scene/Keyboard.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace Kit {

class GUIDialog;
class Layer;
class WidgetManager;

// The scene every screen is made of: a full-screen widget that owns an ordered list
// of interface layers (groups of controls built from XML), stacks the dialogs shown
// on it on its "Dialog" layer in a fixed bottom-to-top order, runs the commands of
// its life events, carries key bindings and can scroll a view port over a larger
// region.
//
// Life cycle (what a screen does with it):
//   1. constructed with its name (sized 0, 0, 1024, 768);
//   2. LoadDocument on its scene file "Data/Resources/Screens/<name>/<name>.xml"
//      builds the layers, dialog lists, view settings and key bindings (the screen
//      manager's loading thread may do this); OnLoad fires "Load";
//   3. added to the widget manager: its layers join the manager right after it;
//   4. Activate: visible, focus pushed, start dialogs shown the first time (the
//      dialogs it had when deactivated every later time), "Activate" fired;
//   5. Update every tick; layer commands, dialogs and scrolling come and go;
//   6. Deactivate: dialogs detached but remembered, focus popped, invisible,
//      "Deactivate" fired; removed from the manager, its layers leave it too;
//   7. OnUnload fires "Unload"; RemoveAllDialogs forgets the dialogs; the
//      destructor deletes the layers and the dialog effects it still holds.
//
// The scene file's root (any tag) may hold "Layers", "ShowDlg" and "BanDlg" (lists
// of "DlgName"), "Commands" (events "Create", "Load", "Unload", "Activate",
// "Deactivate"), "Focus", "Cfg" (view and drawing settings), "InterfaceLayer" (one
// child per layer, its tag the layer's name) and "Keyboard". Key-code bindings fire
// on key release, character bindings on typed characters; bindings that need a
// focused or named control do nothing on a scene.
//
// Commands of the screen (HandleCommand; the screen registers them):
// "screen_hide_layers", "screen_show_layer(name)", "screen_hide_layer(name)", each
// run at the next Update, a later one replacing an earlier one.
class AScene : public ExtendedWidget, public CommandHandler, public ScriptDepot, public Keyboard {
public:
    // A dialog's rank without a place in the dialog order: below every listed one.
    static constexpr int Unranked = -1;
    // The layer that hosts the scene's dialogs.
    static constexpr const wchar_t* DialogLayerName = L"Dialog";

    struct LayerEntry {
        std::unique_ptr<Layer> layer;
        bool deferred = false; // its controls are loaded by LoadDeferredLayers
    };
    // Dialogs by rank, bottom to top; equal ranks keep the order they came in.
    using DialogStack = std::multimap<int, Widget*>;

    explicit AScene(const std::wstring& name);
    ~AScene() override;

    // --- Loading ------------------------------------------------------------------------------
    // Loads the scene file and lays the scene out from its root (Load); false when
    // the file is missing or does not parse.
    bool LoadDocument(const std::wstring& path);
    // Lists, commands, focus target, view settings, layers and key bindings from a
    // scene root. False only for a null element.
    virtual bool Load(const TiXmlElement* element);
    // Deletes the layers and the dialog effects and forgets the dialogs.
    virtual void ClearLayout();
    // Reads the file and its "Commands" only, then fires "Create".
    virtual bool Create(const std::wstring& path);
    virtual bool OnLoad();
    virtual void OnUnload();
    // Loads (deletes) the controls of the layers marked unload="TRUE".
    virtual void LoadDeferredLayers();
    virtual void UnloadDeferredLayers();
    bool IsLayoutLoaded() const { return layoutLoaded; }
    bool AreResourcesLoaded() const { return resourcesLoaded; }

    // --- Activation ---------------------------------------------------------------------------
    virtual void Activate(WidgetManager* manager);
    virtual void Deactivate();

    // --- Layers ---------------------------------------------------------------------------------
    // The first layer of exactly that name; with an empty name the first layer.
    Layer* GetLayer(const std::wstring& name) const;
    virtual int GetLayerCount() const { return static_cast<int>(layers.size()); }
    const std::vector<LayerEntry>& GetLayers() const { return layers; }
    // Each reports to the console ("echo"). Showing a layer hides all others first.
    // The "Dialog" layer is not one of them while it holds anything: it stays over
    // the layer shown with the dialogs up and the pictures of those on their way
    // in or out (a picture taken out of the manager with it would never end its
    // way, and its dialog could not come again); empty, it goes with the others
    // and comes back with the next dialog shown.
    virtual void HideLayer(const std::wstring& name);
    virtual void ShowLayer(const std::wstring& name);
    virtual void HideAllLayers();
    // Freezes (or unfreezes) the updates of every layer and what is attached to it.
    virtual void PauseLayers(bool pause);
    // The layer last shown by ShowLayer, or null.
    virtual Layer* GetCurrentLayer() const { return currentLayer; }
    // Draws the widgets attached to the named layer (or to the current layer).
    virtual void DrawLayerWidgets(Graphics* g, const std::wstring& layerName);

    // --- Dialogs ----------------------------------------------------------------------------------
    // Shows a widget on the "Dialog" layer at its rank: the given one when 0 or more,
    // else its name's place in the dialog order, else that of "SCENE_DIALOG", else
    // Unranked. Every dialog is taken off and put back in rank order, so the modal
    // dialog highest up takes the input. A dialog gets its show preparation and its
    // "Show" event. False (nothing done) for a null or shown widget, a banned name,
    // or a scene without a "Dialog" layer.
    virtual bool AddDialog(Widget* widget, bool show, int rank = Unranked);
    // Detaches the dialog, forgets it and fires its "Hide".
    virtual void RemoveDialog(Widget* widget);
    virtual void RemoveAllDialogs();
    // Takes every dialog off the "Dialog" layer and puts it back in rank order, as
    // AddDialog does with a dialog added: for a widget whose muting changed
    // (MutesBelow), so that the highest one takes the input.
    void RestackDialogs();
    // Whether a widget of the stack mutes what lies below it (the manager's modal
    // stack): a modal dialog, or what stands for one on its way in, so that
    // nothing under it takes a click from the moment it is asked for as once it
    // is up: the picture of its coming, a place held for it (HoldPlaceFor), a
    // dialog standing in for it (the veil raised for it,
    // GUIDialog::standsInForModal).
    bool MutesBelow(const Widget* widget) const;
    // A place on the stack, at the dialog's rank, held for a dialog asked for that
    // is not there yet (through a veil, GameFader): nothing below it takes a click
    // from then on, until ReleasePlaceOf gives it up (once the dialog, or the
    // picture of its coming, is up; the dialog comes over it). Nothing for a place
    // held already.
    void HoldPlaceFor(const std::wstring& dialogName);
    void ReleasePlaceOf(const std::wstring& dialogName);
    bool HoldsPlaceFor(const std::wstring& dialogName) const { return places.count(dialogName) > 0; }
    // A dialog's rank by its name: its place in the dialog order, else that of
    // "SCENE_DIALOG", else Unranked.
    int RankOf(const std::wstring& dialogName) const;
    // Takes a dialog-effect widget (kind 3) into the stack like AddDialog; the scene
    // owns it from then on and deletes it once its effect has finished. False, and
    // the effect is deleted, when the scene refuses it.
    bool AddDialogEffect(std::unique_ptr<ExtendedWidget> effect, int rank);
    // Deletes the dialog-effect widgets whose effect has finished (all of them with
    // `all`), taking them off the stack first.
    void PurgeDialogEffects(bool all);
    // The place of a name in the scene file's dialog order, or Unranked.
    int DialogOrderIndex(const std::wstring& name) const;
    const DialogStack& GetDialogs() const { return dialogs; }
    const std::vector<std::wstring>& GetDialogOrder() const { return dialogOrder; }
    const std::vector<std::wstring>& GetStartDialogs() const { return startDialogs; }
    const std::vector<std::wstring>& GetBannedDialogs() const { return bannedDialogs; }

    // --- View and scrolling ---------------------------------------------------------------------
    // Centres the view on the point, stopping at the region's edges, and moves the
    // layers that scroll the other way; false (nothing moves) for a point outside
    // the region.
    bool ScrollTo(const Vec2& point);
    // ScrollTo the view centre plus direction x scroll speed.
    bool ScrollBy(const Vec2& direction);
    const Vec2& GetViewCenter() const { return viewCenter; }
    const Rect& GetViewPort() const { return viewPort; }
    const Rect& GetRegion() const { return region; }
    // Called after every scroll step.
    virtual void OnScrolled() {}

    // --- Keys -----------------------------------------------------------------------------------------
    // The character bindings, else the widget's own character handling.
    virtual void HandleKeyChar(wchar_t character);

    // --- CommandHandler -----------------------------------------------------------------------------
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    // --- Widget -----------------------------------------------------------------------------------------
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    // Dialog effects purged, mouse scrolling, redraw marking, the pending layer command.
    void Update() override;
    // Sizes the scene and moves every layer to (x, y).
    void Resize(int x, int y, int width, int height) override;
    using Widget::Resize;
    // Left and right arrows scroll when keyboard scrolling is on.
    void KeyDown(int keyCode) override;
    void KeyUp(int keyCode) override;
    void KeyChar(wchar_t character) override { HandleKeyChar(character); }
    void MouseMove(int x, int y) override {}

    // Settings from "Cfg" (readable for the screen built on the scene).
    std::wstring focusTarget = L"SCENE";
    bool redrawEveryFrame = false;
    bool scrollByKeyboard = false;
    bool scrollByMouse = false;
    float scrollSpeed = 4.0f;
    // Band widths at the view port's edges that scroll with the mouse: left in x,
    // top in y, right in width, bottom in height.
    Rect scrollBorder{10, 10, 10, 10};

protected:
    // Puts a dialog back on the "Dialog" layer (focus pushed, visible, clipped;
    // modal dialogs muting what lies below) / takes it off, keeping its entry.
    void AttachDialogWidget(Widget* widget);
    void DetachDialogWidget(Widget* widget);
    // The widget manager the scene works in: its own, else the one it was activated
    // on, else the application's.
    WidgetManager* SceneManager() const;
    // The scene file's root, or null.
    const TiXmlElement* DocumentRoot() const;
    // The "Dialog" layer, put into the widget manager when it is not there; null
    // when the scene has none.
    Layer* DialogLayer();

private:
    enum LayerOp { HideLayerOp = 0, ShowLayerOp = 1, HideAllLayersOp = 2, NoLayerOp = 3 };

    static bool IsShownWidget(const Widget* widget);
    void ReadNameList(const TiXmlElement* root, const char* listName, std::vector<std::wstring>& names);
    void ReadConfig(const TiXmlElement* config);
    void ReadLayers(const TiXmlElement* interfaceLayer);
    void Echo(const std::wstring& message);
    int RankFor(const Widget* widget, int rank) const;
    // The stack's widgets bottom to top (a copy).
    std::vector<Widget*> StackedDialogs() const;
    void ShowStartDialogs();
    void ApplyFocusTarget(WidgetManager* manager);
    void ScrollWithMouse();
    void RunPendingLayerOp();
    // Puts the "Dialog" layer and its dialogs back over a layer just shown.
    void KeepDialogsOver(Layer& shown);
    // The "Dialog" layer with a dialog or a dialog's picture on it.
    static bool HoldsDialogs(const Layer& layer);
    Vec2 ViewOriginFor(const Vec2& point) const;
    // Off the layer from the top down, so that each modal dialog is the top of the
    // manager's modal stack when it is taken off it; back on in rank order.
    void TakeDialogsOff(Layer& layer, WidgetManager* manager);
    void PutDialogsOn(Layer& layer, WidgetManager* manager);
    // Takes a widget out of the stack's list and forgets its keys.
    void EraseFromStack(const Widget* widget);
    // The keys after the stack changed: a dialog that had them, or one of its
    // controls (a name field), gets them back once nothing that mutes it lies
    // over it. NoteKeys, before a change, remembers which widget of which dialog
    // has them; GiveKeysBack, after it, leaves them where they are when that
    // widget may take them (in the manager, not under the highest modal widget),
    // else gives them to the widget remembered in the highest dialog that is not
    // muted, else to the highest owner of the focus stack that is not muted (the
    // scene under no modal dialog), else to nobody: no key reaches a widget
    // under a modal dialog.
    void NoteKeys(WidgetManager* manager);
    void GiveKeysBack(WidgetManager* manager);
    void ModalOpened(Widget* widget, WidgetManager* manager);
    void ModalClosed(Widget* widget, WidgetManager* manager);
    void TakeOffModalStack(Widget* widget, WidgetManager& manager);

    std::unique_ptr<TiXmlDocument> sceneDocument;
    bool resourcesLoaded = false;
    DialogStack dialogs;
    std::vector<std::wstring> dialogOrder;
    std::vector<std::wstring> startDialogs;
    std::vector<std::wstring> bannedDialogs;
    Rect viewPort{0, 0, 1024, 768};
    Rect region{0, 0, 1024, 768};
    std::vector<LayerEntry> layers;
    Layer* currentLayer = nullptr;
    std::wstring pendingLayerName;
    int pendingLayerOp = NoLayerOp;
    Vec2 viewCenter;
    bool layoutLoaded = false;
    WidgetManager* activationManager = nullptr;
    // The dialogs pushed on the manager's modal stack by this scene.
    std::set<Widget*> modalPushed;
    // By stacked dialog, the widget in it (itself or a control) that had the keys
    // when the stack last changed (NoteKeys).
    std::map<const Widget*, Widget*> keysHeldIn;
    // The places held for dialogs on their way (HoldPlaceFor), by dialog name.
    std::map<std::wstring, std::unique_ptr<Widget>> places;
    // The dialog-effect widgets of the stack that the scene owns.
    std::vector<std::unique_ptr<ExtendedWidget>> effects;
};

} // namespace Kit
