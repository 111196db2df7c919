/*
 * Turns a "dlg_efx" command into an effect widget on the active scene. RunDialogEffect picks a
 * builder by effect name; the scene then ticks the widget until Finish or Cancel sets
 * effectFinished, which later calls test so that an end happens once. A mover shifts the live
 * dialog itself. A show or hide works on a snapshot instead: DlgEfxShowHide drives a
 * DlgGraphEffect, which reports back through its done flag. The snapshot can be taken only while
 * the dialog is in no widget manager, so the dialog is hidden before the effect is built.
 */
#include "libCore/scene/DialogEffects.h"

#include "Framework/App/AppBase.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/CommandListener.h"
#include "libCore/DistortionMesh.h"
#include "libCore/ParsedCommand.h"
#include "libCore/PointStep.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <algorithm>
#include <cmath>

namespace Kit {
namespace {

void MoveDialog(GUIDialog& dialog, const Vector2& to) {
    dialog.Resize(TruncToInt(to.x), TruncToInt(to.y), dialog.width, dialog.height);
}

// The title picture a dialog's arrival starts, by dialog.
const wchar_t* TitlePictureOf(const std::wstring& dialogName) {
    // Names are compared exactly, and a dialog not listed here falls through to the success
    // picture. The caller copes with a dialog that has no such control.
    if (dialogName == L"FailedDialog")
        return L"failed_image";
    if (dialogName == L"IntroDialog" || dialogName == L"IntroDialog1")
        return L"intro_image";
    return L"success_image";
}

enum EffectKind { EffectNone = -1, EffectMover = 0, EffectShowHide = 1 };

int EffectKindOf(const std::wstring& name) {
    // Lower-casing lets "Mover" or "HIDE" match. Show and hide share one kind; ShowHideEffectOf
    // tells them apart.
    const std::wstring lower = LowerCaseCopyW(name);
    if (lower == L"mover")
        return EffectMover;
    if (lower == L"show" || lower == L"hide")
        return EffectShowHide;
    return EffectNone;
}

std::unique_ptr<BaseDlgEfx> BuildMover(GUIDialog& dialog, const ParsedCommand& command) {
    // Arguments 0 to 6 must be there; argument 7, the speed, may be left out.
    if (!command.HasAtLeastArgs(7))
        return nullptr;
    // Each coordinate has its own fallback: a start left out is the dialog's present position, and
    // an end left out is the start. With the dialog at (100, 50) and only the end x given as 300,
    // it slides level from (100, 50) to (300, 50).
    const float fromX = command.ArgFloat(3, static_cast<float>(dialog.x));
    const float fromY = command.ArgFloat(4, static_cast<float>(dialog.y));
    const Vector2 to{command.ArgFloat(5, fromX), command.ArgFloat(6, fromY)};
    // Without a speed the dialog jumps to its end and no widget is made, so no arrival effects
    // start and no follow-up command runs.
    if (command.ArgIsDefault(7)) {
        MoveDialog(dialog, to);
        return nullptr;
    }
    // The follow-up command doubles as the mover's argument ("label_efx" starts the
    // dialog's label effects on arrival).
    auto mover =
        std::make_unique<DlgMover>(dialog, Vector2{fromX, fromY}, to, command.ArgFloat(7, 0), command.Arg(2));
    if (!command.ArgIsDefault(2))
        mover->command = command.Arg(2);
    return mover;
}

std::shared_ptr<DlgGraphEffect> BuildPictureEffect(GUIDialog& dialog, const ParsedCommand& command,
                                                   bool show) {
    // The picture name must match exactly. Null for an unknown name is a valid result:
    // DlgEfxShowHide takes it as "no animation" and finishes in its constructor.
    const std::wstring& type = command.Arg(3);
    if (type == L"scale")
        return std::make_shared<DlgScale>(dialog, command.ArgFloat(4, 1), show);
    if (type == L"alpha")
        return std::make_shared<DlgAlpha>(dialog, command.ArgFloat(4, 1), show);
    if (type == L"scroll")
        return std::make_shared<DlgScroll>(dialog, command.ArgFloat(4, 1), command.ArgFloat(5, 0),
                                           command.ArgBool(6, true), show);
    if (type == L"water")
        return std::make_shared<DlgDistortionMesh>(dialog, command.ArgInt(4, 16), command.ArgInt(5, 16),
                                                   command.ArgFloat(6, 1), command.ArgFloat(7, 10),
                                                   command.ArgFloat(8, 5), show);
    return nullptr;
}

std::unique_ptr<BaseDlgEfx> BuildShowHide(GUIDialog& dialog, const ParsedCommand& command) {
    // A dialog still in a widget manager can't be drawn by RenderWidgetToImage, so the caller has
    // to hide it first.
    if (!command.HasAtLeastArgs(3) || dialog.manager)
        return nullptr;
    const bool show = ShowHideEffectOf(command) == ShowHideEffect::Shows;
    return std::make_unique<DlgEfxShowHide>(dialog, BuildPictureEffect(dialog, command, show), show,
                                            command.Arg(2));
}

} // namespace

// --- Steps ----------------------------------------------------------------------------------

bool ScalarStep(float& value, float target, float step) {
    // The value is not set to the target on arrival. From 0 to 255 by 100 it goes 100, 200, and
    // the third call returns true with the value still 200, since only 55 is left.
    const float distance = target - value;
    // Written as a negated "less than" so that a NaN step or distance also counts as arrived
    // instead of stepping forever.
    if (!(std::fabs(step) < std::fabs(distance)))
        return true;
    value += distance > 0 ? std::fabs(step) : -std::fabs(step);
    return false;
}

bool UsableSpeed(float speed) {
    // NaN fails the first test and infinity the second; zero and negative speeds fail the first
    // too.
    return speed > 0 && std::isfinite(speed);
}

// --- Snapshot -------------------------------------------------------------------------------

std::unique_ptr<MemoryImage> RenderWidgetToImage(GUIDialog& dialog) {
    // The product is taken in 64 bits, because two large int sizes from data could overflow before
    // the limit is tested.
    if (dialog.manager || dialog.width <= 0 || dialog.height <= 0 ||
        static_cast<int64_t>(dialog.width) * dialog.height > MaxSnapshotPixels)
        return nullptr;
    auto image = std::make_unique<MemoryImage>();
    image->Create(dialog.width, dialog.height);
    dialog.Resize(dialog.x, dialog.y, dialog.width, dialog.height);
    // This manager lives only for this call, so the dialog is taken out again below before the
    // manager is destroyed.
    WidgetManager painter(TheAppBase);
    painter.width = dialog.width;
    painter.height = dialog.height;
    painter.AddWidget(&dialog);
    painter.UpdateFrame();
    Graphics g(image.get());
    g.ClipRect(0, 0, dialog.width, dialog.height);
    // Moves the dialog's corner to the image's origin: a dialog at (100, 50) would otherwise be
    // drawn 100 right and 50 down, partly outside its own picture.
    g.Translate(-dialog.x, -dialog.y);
    painter.DrawWidgetsTo(&g);
    painter.RemoveWidget(&dialog);
    image->BitsChanged();
    return image;
}

// --- Effect widgets -------------------------------------------------------------------------

BaseDlgEfx::~BaseDlgEfx() {
    // Focus records hold plain pointers, so this widget's entries must go before its memory does.
    if (TheDialogsManager)
        TheDialogsManager->ForgetFocus(this);
}

bool BaseDlgEfx::MarkFinished() {
    if (effectFinished)
        return false;
    // Set before the end's commands run: a command that asks for the dialog (its
    // "show_dlg") finds the effect over, not still on its way.
    effectFinished = true;
    MarkDirty();
    return true;
}

void BaseDlgEfx::RunFollowUp() {
    if (!command.empty())
        CommandListener::Instance().ExecuteCommand(command, 0);
}

void BaseDlgEfx::Finish() {
    if (MarkFinished())
        RunFollowUp();
}

void BaseDlgEfx::Cancel() {
    // The result is ignored on purpose: with the flag set, a later Finish returns early, and so
    // the dialog's showing and the follow-up command are both dropped.
    MarkFinished();
}

// The list is separate from the scene's own and doesn't own the effects. Callers finish effects
// while walking it, and the commands this runs can add dialogs to the scene.
std::vector<BaseDlgEfx*> RunningDialogEffects(const AScene& scene, const std::wstring& dialogName) {
    std::vector<BaseDlgEfx*> running;
    for (const auto& entry : scene.GetDialogs())
        if (auto* effect = dynamic_cast<BaseDlgEfx*>(entry.second))
            if (!effect->effectFinished && effect->ownerName == dialogName)
                running.push_back(effect);
    return running;
}

DlgGraphEffect::DlgGraphEffect(GUIDialog& dialog) : snapshot(RenderWidgetToImage(dialog)), dialog(&dialog) {}

DlgGraphEffect::~DlgGraphEffect() = default;

int DlgGraphEffect::SnapshotWidth() const {
    return snapshot ? snapshot->GetWidth() : 0;
}

int DlgGraphEffect::SnapshotHeight() const {
    return snapshot ? snapshot->GetHeight() : 0;
}

// Showing runs from zero size to the dialog's size, hiding the other way. The speed's sign is
// dropped, as the direction comes from `show` alone.
DlgScale::DlgScale(GUIDialog& dialog, float speed, bool show)
    : DlgGraphEffect(dialog), step(std::fabs(speed)) {
    const Vector2 full{static_cast<float>(dialog.width), static_cast<float>(dialog.height)};
    size = show ? Vector2() : full;
    targetSize = show ? full : Vector2();
}

void DlgScale::Update() {
    // The speed is tested first, so a zero step ends the effect on its first tick rather than
    // leaving the size where it is.
    if (!UsableSpeed(step) || PointStep(size, targetSize, step))
        MarkDone();
}

void DlgScale::Draw(Graphics* g) {
    if (!snapshot)
        return;
    const int w = TruncToInt(size.x);
    const int h = TruncToInt(size.y);
    // Keeps the picture centred while it changes size: a 200 by 100 snapshot at half size is 100
    // by 50 and lands at (50, 25).
    g->DrawImageStretched(snapshot.get(), SnapshotWidth() / 2 - w / 2, SnapshotHeight() / 2 - h / 2, w, h);
}

// Alpha runs over 0 to 255, and the speed is the change per tick. At speed 50 a showing reaches
// 250 after five ticks and is done on the sixth.
DlgAlpha::DlgAlpha(GUIDialog& dialog, float speed, bool show)
    : DlgGraphEffect(dialog), alpha(show ? 0.0f : 255.0f), targetAlpha(show ? 255.0f : 0.0f),
      step(std::fabs(speed)) {}

void DlgAlpha::Update() {
    if (!UsableSpeed(step) || ScalarStep(alpha, targetAlpha, step))
        MarkDone();
}

void DlgAlpha::Draw(Graphics* g) {
    if (!snapshot)
        return;
    // The colour settings go on a copy, so the caller's Graphics keeps its own for whatever is
    // drawn next.
    Graphics copy(*g);
    copy.SetColor(Color(255, 255, 255, TruncToInt(alpha)));
    copy.SetColorizeImages(true);
    copy.DrawImage(snapshot.get(), 0, 0);
}

DlgScroll::DlgScroll(GUIDialog& dialog, float speed, float edge, bool horizontal, bool show)
    : DlgGraphEffect(dialog), step(std::fabs(speed)), edge(edge), horizontal(horizontal) {
    // The extent covers just the part between the two edge strips. A width of 400 with edges of 30
    // opens from 0 to 340.
    const float span = static_cast<float>(horizontal ? dialog.width : dialog.height) - 2 * edge;
    extent = show ? 0 : span;
    targetExtent = show ? span : 0;
}

void DlgScroll::Update() {
    if (!UsableSpeed(step) || ScalarStep(extent, targetExtent, step))
        MarkDone();
}

void DlgScroll::Draw(Graphics* g) {
    if (!snapshot)
        return;
    const int w = SnapshotWidth();
    const int h = SnapshotHeight();
    const int open = TruncToInt(extent);
    const int strip = TruncToInt(edge);
    // Drawn as for a horizontal scroll; a vertical one swaps the axes.
    auto rect = [this](int along, int across, int length, int thickness) {
        return horizontal ? Rect(along, across, length, thickness) : Rect(across, along, thickness, length);
    };
    const int span = horizontal ? w : h;
    const int thickness = horizontal ? h : w;
    const Rect band = rect(span / 2 - open / 2, 0, open, thickness);
    {
        // The clip is set on a copy that ends with this block; on `g` itself it would cut off the
        // edge strips drawn below, which lie outside the band.
        Graphics inside(*g);
        inside.ClipRectFromRect(band);
        inside.DrawImage(snapshot.get(), 0, 0);
    }
    // The strips sit against the band's two ends. For width 400 and edge 30, a closed band starts
    // at 200, with strips at 170 and 200 meeting in the middle; fully open at 340 it starts at 30,
    // with strips at 0 and 370, their places in the whole picture.
    const int bandStart = span / 2 - open / 2;
    const Rect leftSource = rect(0, 0, strip, thickness);
    const Rect leftDest = rect(bandStart - strip, 0, strip, thickness);
    g->DrawImageSrc(snapshot.get(), leftDest.x, leftDest.y, leftSource);
    const Rect rightSource = rect(span - strip, 0, strip, thickness);
    const Rect rightDest = rect(bandStart + open, 0, strip, thickness);
    g->DrawImageSrc(snapshot.get(), rightDest.x, rightDest.y, rightSource);
}

// The speed is divided by 100 to give the time added per tick: speed 1 and duration 5 take about
// 500 updates.
DlgDistortionMesh::DlgDistortionMesh(GUIDialog& dialog, int columns, int rows, float speed, float amplitude,
                                     float duration, bool show)
    : DlgGraphEffect(dialog), mesh(std::make_shared<DistortionMesh>(std::clamp(columns, 2, MaxMeshCells),
                                                                    std::clamp(rows, 2, MaxMeshCells))),
      amplitude(amplitude), duration(duration), step(std::fabs(speed / 100.0f)), show(show) {
    // The mesh is handed a plain pointer; the snapshot shared_ptr in the base class keeps the
    // image alive as long as this effect.
    mesh->SetImage(snapshot.get());
    mesh->SetSize(static_cast<float>(SnapshotWidth()), static_cast<float>(SnapshotHeight()));
    mesh->ResetVertices(0xFFFFFFFF);
}

DlgDistortionMesh::~DlgDistortionMesh() = default;

void DlgDistortionMesh::Update() {
    if (!UsableSpeed(step)) {
        MarkDone();
        return;
    }
    time += step;
    // `k` sets how fast the phase turns with time and `a` how far vertices stray from the grid. So
    // `duration` is both the effect's length and its starting radius: when showing with duration 5
    // the radius shrinks from 5 towards 0 as the time runs out.
    const float k = show ? amplitude - time : amplitude;
    const float a = show ? duration - time : duration;
    // Opacity follows the share of time gone: at time 2.5 of 5 it is 127.5, both for showing and,
    // after the flip below, for hiding.
    float alpha = time * 255.0f / std::fabs(duration);
    if (!show)
        alpha = 255.0f - alpha;
    // Tested before alpha is converted: a duration of 0 makes the division above infinite, and it
    // leaves here on the first tick. The negated form also ends the effect for a NaN duration.
    if (!(std::fabs(duration) - time > 0)) {
        MarkDone();
        return;
    }
    // Alpha goes in the top byte over white, so the picture keeps its own colours: 127 gives
    // 0x7FFFFFFF.
    const uint32_t color = static_cast<uint32_t>(std::clamp(TruncToInt(alpha), 0, 255)) << 24 | 0xFFFFFFu;
    for (int r = 0; r < mesh->GetRows(); ++r)
        for (int c = 0; c < mesh->GetColumns(); ++c) {
            // The integer division gives vertices in pairs of diagonals the same phase (r + c of 2
            // and 3 both give 1). Cosine and sine of that phase move each vertex on a circle about
            // its grid point.
            const float l = static_cast<float>((r + c) / 2) + k * time;
            mesh->SetVertexPosition(c, r, a * std::cos(l), a * std::sin(l), DistortionMesh::OffsetFromGrid);
            mesh->SetVertexColor(c, r, color);
        }
}

void DlgDistortionMesh::Draw(Graphics* g) {
    if (snapshot)
        mesh->Draw(g, 0, 0);
}

DlgEfxShowHide::DlgEfxShowHide(GUIDialog& dialog, std::shared_ptr<DlgGraphEffect> graph, bool show,
                               const std::wstring& followUp)
    : graph(std::move(graph)), dialog(&dialog), show(show) {
    // Has to come before the Finish below, which runs this command at once when there is no
    // picture effect.
    command = followUp;
    Resize(dialog.x, dialog.y, dialog.width, dialog.height);
    // `this->` matters: the parameter of the same name has been moved from and is empty by now.
    if (!this->graph)
        Finish();
}

DlgEfxShowHide::~DlgEfxShowHide() = default;

std::wstring DlgEfxShowHide::GetDialogName() const {
    return dialog ? dialog->GetName() : std::wstring();
}

void DlgEfxShowHide::Update() {
    if (effectFinished)
        return;
    if (graph)
        graph->Update();
    // The picture is ticked first, so the tick on which it arrives is also the one that ends the
    // effect.
    if (!graph || graph->IsDone() || OutOfTime())
        Finish();
    MarkDirty();
}

void DlgEfxShowHide::Draw(Graphics* g) {
    // Once finished, the widget may stay on the scene until its next update; it draws nothing
    // then, so the old picture doesn't cover the dialog.
    if (!effectFinished && graph)
        graph->Draw(g);
}

void DlgEfxShowHide::Finish() {
    // The flag is set before "show_dlg" runs. ShowDialog finishes the running effects of the
    // dialog, and would otherwise come back to this one.
    if (!MarkFinished())
        return;
    if (show && dialog) {
        dialog->SetUpdatesFrozen(false);
        dialog->Update();
        CommandListener::Instance().ExecuteCommand(L"show_dlg(" + dialog->GetName() + L")", 0);
    }
    // Last, so that for a showing the command runs after the dialog has been asked back.
    RunFollowUp();
}

bool DlgEfxShowHide::IsRunning() const {
    if (effectFinished)
        return false;
    // An effect not on screen still counts as running until its picture is done, unlike the base
    // class, where being shown decides.
    return !(graph && graph->IsDone() && !IsShown());
}

DlgMover::DlgMover(GUIDialog& dialog, const Vector2& from, const Vector2& to, float speed,
                   const std::wstring& argumentText)
    : dialog(&dialog), position(from), target(to), speed(speed), argumentText(argumentText) {
    // The dialog jumps to the start at once, before the first update, so it isn't drawn at its old
    // place in between.
    MoveDialog(dialog, from);
}

DlgMover::~DlgMover() = default;

void DlgMover::Update() {
    if (effectFinished)
        return;
    // A speed that is not positive would never arrive.
    if (!UsableSpeed(speed) || PointStep(position, target, speed) || OutOfTime()) {
        Finish();
        return;
    }
    // Resizes only when the whole pixel changes. Moving along one axis at speed 0.25, the dialog
    // shifts on every fourth update, while `position` keeps the fraction.
    if (TruncToInt(position.x) != dialog->x || TruncToInt(position.y) != dialog->y)
        MoveDialog(*dialog, position);
}

void DlgMover::Finish() {
    if (!MarkFinished())
        return;
    CommandListener::Instance().PostCommand(L"play_sound(SOUND_TWINKLESUMMARY)", 0);
    // PointStep reports arrival without covering the last stretch, so the dialog is put on the
    // target here.
    MoveDialog(*dialog, target);
    if (argumentText == L"label_efx")
        for (const auto& control : dialog->GetControls())
            if (auto* label = control->WidgetAs<GUILabel>())
                label->StartArrivalEffect();
    // The names are tried on whatever dialog has arrived; a picture that is absent, hidden or has
    // its effect off is passed over.
    for (const wchar_t* name : {TitlePictureOf(dialog->GetName()), L"sofit", L"sofit_m", L"star_image"}) {
        GUIImage* picture = dialog->GetControlWidget<GUIImage>(name);
        if (picture && picture->IsEffectOn() && picture->visible)
            picture->StartEffect();
    }
    RunFollowUp();
}

// --- The command ------------------------------------------------------------------------------

void RunDialogEffect(DialogsManager& manager, const ParsedCommand& command) {
    GUIDialog* dialog = manager.GetDialog(command.Arg(0));
    AScene* scene = GetActiveScene();
    if (!dialog || !scene)
        return;
    const int kind = EffectKindOf(command.Arg(1));
    std::unique_ptr<BaseDlgEfx> effect;
    if (kind == EffectMover) {
        effect = BuildMover(*dialog, command);
    } else if (kind == EffectShowHide) {
        const DialogPhase phase = manager.GetPhase(dialog->GetName());
        const bool show = ShowHideEffectOf(command) == ShowHideEffect::Shows;
        // The command is dropped whole here, its follow-up included; the opening under way keeps
        // its own.
        if (show && phase == DialogPhase::Opening)
            return;
        // "hide_dlg" cancels an opening but leaves a closing picture running. No new effect is
        // made to carry this command's follow-up, so it is run directly.
        if (!show && (phase == DialogPhase::Opening || phase == DialogPhase::Closing)) {
            CommandListener::Instance().ExecuteCommand(L"hide_dlg(" + dialog->GetName() + L")", 0);
            if (!command.ArgIsDefault(2))
                CommandListener::Instance().ExecuteCommand(command.Arg(2), 0);
            return;
        }
        // Ends a picture still leaving, so its follow-up command runs before the new effect starts
        // rather than in the middle of it.
        for (BaseDlgEfx* leaving : RunningDialogEffects(*scene, dialog->GetName()))
            if (leaving->GetRole() == BaseDlgEfx::Role::Closing)
                leaving->Finish();
        // Needed for "show" as well: it takes the dialog out of its manager so that a snapshot can
        // be drawn. It also cancels a mover still at work on the dialog.
        CommandListener::Instance().ExecuteCommand(L"hide_dlg(" + dialog->GetName() + L")", 0);
        effect = BuildShowHide(*dialog, command);
    }
    if (!effect)
        return;
    // RunningDialogEffects finds effects by this name, so it is set before the scene gets the
    // widget.
    effect->ownerName = dialog->GetName();
    effect->wantsFocus = dialog->wantsFocus;
    scene->AddDialogEffect(std::move(effect), scene->DialogOrderIndex(dialog->GetName()));
}

ShowHideEffect ShowHideEffectOf(const ParsedCommand& command) {
    if (EffectKindOf(command.Arg(1)) != EffectShowHide)
        return ShowHideEffect::None;
    // The exact comparison is what separates the two: "show" gives Shows, while "Show" passes the
    // test above and gives Hides.
    return command.Arg(1) == L"show" ? ShowHideEffect::Shows : ShowHideEffect::Hides;
}

} // namespace Kit
