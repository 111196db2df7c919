#pragma once

#include "Framework/Geometry/Geometry.h"
#include "libCore/controls/ExtendedWidget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class AScene;
class DialogsManager;
class DistortionMesh;
class GUIDialog;
class MemoryImage;
class ParsedCommand;

// Dialogs arrive and leave with an animation through "dlg_efx": the mover slides a
// dialog from one point to another; "show" and "hide" hide the dialog and animate
// a snapshot of it (grow or shrink, fade, unroll or roll up, ripple) in an effect
// widget placed where the dialog lies in the scene's stack, then show the dialog
// (for "show") and run a follow-up command. An effect widget sets its finished
// flag when it is done; the scene deletes it at its next update.
//
// Every effect ends: a speed that is not positive finishes the effect on its first
// update, and no effect runs longer than MaxEffectUpdates updates.
constexpr int MaxEffectUpdates = 6000;

// The straight-line step of PointStep on one number, by the step's absolute
// value: true (nothing moves) when the target is no farther than one step.
bool ScalarStep(float& value, float target, float step);
// True for a speed an effect can arrive with.
bool UsableSpeed(float speed);

// A picture of a dialog that is in no widget manager: the dialog and its controls
// drawn through a widget manager of their own after one update. Null for a dialog
// that is in a manager, has no area or is larger than MaxSnapshotPixels (its
// rectangle comes from data); the effect then has no picture and ends at once.
std::unique_ptr<MemoryImage> RenderWidgetToImage(GUIDialog& dialog);
constexpr int64_t MaxSnapshotPixels = 4096 * 4096;

// An effect widget with a follow-up command. Its owner name is the dialog it
// animates. It is a picture of the dialog's coming or going and takes no mouse
// input: what lies under it (the dialog below it in the stack) keeps its clicks,
// but under the coming of a modal dialog, which mutes it as the dialog will
// (AScene::MutesBelow).
class BaseDlgEfx : public ExtendedWidget {
public:
    // What the effect does to its dialog: brings it in (the dialog is shown at
    // its end), takes it out (the dialog left at its start), or moves it.
    enum class Role { Opening, Closing, Moving };

    BaseDlgEfx() : ExtendedWidget(KindDialogEffect) { mouseVisible = false; }
    ~BaseDlgEfx() override;

    virtual Role GetRole() const = 0;
    // Sets the finished flag and runs the follow-up command at once (when there is
    // one); nothing once finished or cancelled.
    virtual void Finish();
    // Ends the effect without its end: no dialog shown, no follow-up command.
    void Cancel();
    virtual bool IsRunning() const { return IsShown(); }

    std::wstring command;

protected:
    // Counts an update; true once the effect has run out of updates.
    bool OutOfTime() { return ++updates > MaxEffectUpdates; }
    // The finished flag set: false when it was set already (the effect ended).
    bool MarkFinished();
    void RunFollowUp();

private:
    int updates = 0;
};

// The effects of the named dialog that have not ended, on the scene's stack.
std::vector<BaseDlgEfx*> RunningDialogEffects(const AScene& scene, const std::wstring& dialogName);

// A picture effect on a snapshot of a dialog (widget coordinates: the dialog's
// top-left corner is 0, 0). Each Update is one tick.
class DlgGraphEffect {
public:
    explicit DlgGraphEffect(GUIDialog& dialog);
    DlgGraphEffect(const DlgGraphEffect&) = delete;
    DlgGraphEffect& operator=(const DlgGraphEffect&) = delete;
    virtual ~DlgGraphEffect();

    virtual void Draw(Graphics* g) {}
    virtual void Update() = 0;
    void MarkDone() { done = true; }
    bool IsDone() const { return done; }
    MemoryImage* GetSnapshot() const { return snapshot.get(); }

protected:
    int SnapshotWidth() const;
    int SnapshotHeight() const;

    std::shared_ptr<MemoryImage> snapshot;
    GUIDialog* dialog;
    bool done = false;
};

// "scale": the snapshot grows from the centre to its size, or shrinks to nothing.
class DlgScale : public DlgGraphEffect {
public:
    DlgScale(GUIDialog& dialog, float speed, bool show);
    void Update() override;
    void Draw(Graphics* g) override;
    const Vector2& GetSize() const { return size; }

private:
    Vector2 size;
    Vector2 targetSize;
    float step;
};

// "alpha": the snapshot fades in from transparent, or out.
class DlgAlpha : public DlgGraphEffect {
public:
    DlgAlpha(GUIDialog& dialog, float speed, bool show);
    void Update() override;
    void Draw(Graphics* g) override;
    float GetAlpha() const { return alpha; }

private:
    float alpha;
    float targetAlpha;
    float step;
};

// "scroll": the middle of the snapshot opens between its own two edge strips
// (`edge` pixels wide), like a scroll unrolled from the middle, or rolls up.
class DlgScroll : public DlgGraphEffect {
public:
    DlgScroll(GUIDialog& dialog, float speed, float edge, bool horizontal, bool show);
    void Update() override;
    void Draw(Graphics* g) override;
    float GetExtent() const { return extent; }

private:
    float extent;
    float targetExtent;
    float step;
    float edge;
    bool horizontal;
};

// "water": the snapshot ripples through a distortion mesh; showing settles the
// ripple while the picture fades in, hiding keeps it while the picture fades out.
class DlgDistortionMesh : public DlgGraphEffect {
public:
    // Columns and rows are kept between 2 and MaxMeshCells.
    DlgDistortionMesh(GUIDialog& dialog, int columns, int rows, float speed, float amplitude, float duration,
                      bool show);
    ~DlgDistortionMesh() override;
    void Update() override;
    void Draw(Graphics* g) override;
    const DistortionMesh& GetMesh() const { return *mesh; }

    static constexpr int MaxMeshCells = 128;

private:
    std::shared_ptr<DistortionMesh> mesh;
    float time = 0;
    float amplitude;
    float duration;
    float step;
    bool show;
};

// Shows or hides a dialog through a picture effect; without one it finishes at
// once (hiding is then immediate and showing shows the dialog at once).
class DlgEfxShowHide : public BaseDlgEfx {
public:
    DlgEfxShowHide(GUIDialog& dialog, std::shared_ptr<DlgGraphEffect> graph, bool show,
                   const std::wstring& command);
    ~DlgEfxShowHide() override;

    void Update() override;
    void Draw(Graphics* g) override;
    Role GetRole() const override { return show ? Role::Opening : Role::Closing; }
    // For "show": the dialog's updates unfrozen, one update, and "show_dlg" of it
    // at once; then the follow-up command.
    void Finish() override;
    bool IsRunning() const override;

    GUIDialog* GetDialog() const { return dialog; }
    std::wstring GetDialogName() const;
    DlgGraphEffect* GetGraph() const { return graph.get(); }

private:
    std::shared_ptr<DlgGraphEffect> graph;
    GUIDialog* dialog;
    bool show;
};

// Moves a dialog in a straight line at `speed` pixels per update. Arriving, it
// plays its sound, places the dialog exactly, starts the dialog's arrival effects
// and runs its follow-up command.
class DlgMover : public BaseDlgEfx {
public:
    // Puts the dialog at `from` (truncated).
    DlgMover(GUIDialog& dialog, const Vector2& from, const Vector2& to, float speed,
             const std::wstring& argumentText);
    ~DlgMover() override;

    void Update() override;
    Role GetRole() const override { return Role::Moving; }
    void Finish() override;

    const Vector2& GetPosition() const { return position; }

private:
    GUIDialog* dialog;
    Vector2 position;
    Vector2 target;
    float speed;
    std::wstring argumentText;
};

// "dlg_efx(dialog, effect, command, ...)" on the active scene: "mover" with from
// x, from y, to x, to y and an optional speed ("_": move at once, no command), or
// "show"/"hide" with a picture effect ("scale", "alpha", "scroll", "water") and its
// arguments. Unknown dialogs or effect names, too few arguments or no active scene
// do nothing.
//
// A dialog's coming and going are states (DialogPhase), and each of these
// commands is defined in each: "show" while the dialog is on its way in does
// nothing (it is coming), while its picture leaves ends that first; "hide" while
// it is on its way in stops it coming (no picture of a dialog never seen) and,
// like a "hide" while it leaves already, only runs its follow-up command.
void RunDialogEffect(DialogsManager& manager, const ParsedCommand& command);

// What a "dlg_efx" command's effect does to its dialog: a "show" or "hide"
// effect (either case) shows it only when it is "show" exactly, and hides it
// otherwise; a mover or an unknown effect does neither.
enum class ShowHideEffect { None, Shows, Hides };
ShowHideEffect ShowHideEffectOf(const ParsedCommand& command);

} // namespace Kit
