/*
 * Shows tutorial messages as dialogs with an optional arrow and leads the player through a
 * scenario of steps. LoadConfig reads the messages, the dialog templates and the scenario;
 * StartScenario copies the steps into running queues, and OnEvent takes them off the front as the
 * expected events arrive. Each step shows its message through ShowMessage, whose close button can
 * post the notification for the next step. Dialogs are shown and hidden by posted commands. With a
 * player manager, a message is shown once per player, and that holds for scenario steps too.
 */
#include "Game/Progress/Tutorial.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/MessageDialogs.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <climits>
#include <tinyxml.h>

namespace Kit {

namespace {

// "x, y" or "x y"; left as it was unless the text holds two numbers.
void ReadPoint(const TiXmlElement& element, const char* name, Point& point) {
    std::wstring text;
    if (GetXmlStringAttr(&element, name, text))
        point = ParsePointW(text, point);
}

TutorialTemplate ReadTemplate(const TiXmlElement& element) {
    TutorialTemplate message;
    GetXmlStringAttr(&element, "DlgName", message.dlgName);
    GetXmlStringAttr(&element, "Text", message.text);
    ReadPoint(element, "Pos", message.pos);
    GetXmlStringAttr(&element, "ArrowName", message.arrowName);
    ReadPoint(element, "ArrowPos", message.arrowPos);
    int seconds = 0;
    // A missing, zero or negative time leaves the message open until something closes it.
    if (GetXmlIntAttr(&element, "AutoHide", seconds) && seconds > 0) {
        message.autoHide = true;
        message.autoHideSeconds = seconds;
    }
    return message;
}

// A negative coordinate stands for "no place given", as in the -1, -1 that ShowCurrentStep passes.
// The corner 0, 0 is a real place.
bool IsPlaced(const Point& point) {
    return point.x >= 0 && point.y >= 0;
}

// The getters return references, so the empty answer needs a string that outlives the call.
const std::wstring& Nothing() {
    static const std::wstring none;
    return none;
}

// Names the arrow dialog after its message, "Intro" giving "Intro_Arrow". Showing, hiding and the
// check for other dialogs all rely on this one rule.
std::wstring ArrowOf(const std::wstring& name) {
    return name + L"_Arrow";
}

} // namespace

Tutorial::Tutorial(CommandListener& registry, PlayerManager* seenBy)
    : registry(registry), seenBy(seenBy), showOncePerPlayer(seenBy != nullptr) {}

// The flag is read through this-> because the parameter of the same name has been moved from. The
// member findSeenBy must therefore be declared before showOncePerPlayer.
Tutorial::Tutorial(CommandListener& registry, std::function<PlayerManager&()> findSeenBy)
    : registry(registry), seenBy(nullptr), findSeenBy(std::move(findSeenBy)),
      showOncePerPlayer(static_cast<bool>(this->findSeenBy)) {}

// The finder is called at each use and its result is not kept, so the answer follows a change of
// player manager. Null means that messages are not remembered.
PlayerManager* Tutorial::SeenBy() const {
    if (seenBy)
        return seenBy;
    return findSeenBy ? &findSeenBy() : nullptr;
}

Tutorial::~Tutorial() = default;

void Tutorial::Post(const std::wstring& command) {
    registry.PostCommand(command, 0);
}

// --- Configuration ------------------------------------------------------------------------

bool Tutorial::LoadConfigW(const std::wstring& path) {
    return LoadConfig(NarrowString(path));
}

bool Tutorial::LoadConfig(const std::string& path) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document))
        return false;
    // Reached only once the file has loaded, so an unreadable file keeps the old configuration. A
    // failure further down leaves the tutorial empty.
    Clear();
    // Clear does not touch these, so they are reset here; an old timer could otherwise hide a
    // message of the new configuration.
    startDelay = 0;
    running = false;
    autoHideTimers.clear();

    const TiXmlElement* root = document.RootElement();
    std::wstring templatesPath;
    if (!root || !GetXmlStringAttr(root, "Templates", templatesPath) || templatesPath.empty())
        return false;
    auto templateFile = std::make_unique<TiXmlDocument>();
    if (!LoadXmlDocument(templatesPath, *templateFile))
        return false;
    // Taken over only after a successful load, so ShowMessage can read a null document as "no
    // templates".
    templateDocument = std::move(templateFile);

    std::wstring scenario;
    GetXmlStringAttr(root, "Scenario", scenario);
    // The result is ignored on purpose of use: a configuration without a scenario still serves
    // single messages.
    LoadScenario(scenario);

    // The tag of each child is the message's name. When a tag occurs twice, the later element
    // wins.
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
        templates[WidenCString(element->Value())] = ReadTemplate(*element);
    return true;
}

void Tutorial::Clear() {
    templates.clear();
    steps.clear();
    stepTimeouts.clear();
    stepCommands.clear();
    runningSteps.clear();
    runningTimeouts.clear();
    runningCommands.clear();
    passedEvents.clear();
    templateDocument.reset();
}

void Tutorial::ResetSeen() {
    if (PlayerManager* players = showOncePerPlayer ? SeenBy() : nullptr)
        players->ResetTutorialsSeen();
}

bool Tutorial::LoadScenario(const std::wstring& path) {
    if (path.empty())
        return false;
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    const TiXmlElement* scenario = document.FirstChildElement("Scenario");
    if (!scenario)
        return false;

    startDelay = 0;
    GetXmlIntAttr(scenario, "start_delay", startDelay);
    pausesGamePlay = GetXmlBoolAttr(scenario, "pause_game_play", false);
    // The old steps are dropped only after the new file proved readable. A running scenario goes
    // on with its own copies until the next StartScenario.
    steps.clear();
    stepTimeouts.clear();
    stepCommands.clear();
    for (const TiXmlElement* action = scenario->FirstChildElement("Action"); action;
         action = action->NextSiblingElement("Action")) {
        TutorialStep step;
        std::wstring command;
        int timeout = 0;
        GetXmlStringAttr(action, "message", step.message);
        GetXmlStringAttr(action, "tutorial", step.tutorial);
        GetXmlIntAttr(action, "timeout", timeout);
        GetXmlStringAttr(action, "command", command);
        // An action needs a message or a command to count. Skipping happens before the three lists
        // grow, because one index must mean the same step in all of them.
        if (step.message.empty() && command.empty())
            continue;
        steps.push_back(step);
        stepTimeouts.push_back(timeout);
        stepCommands.push_back(command);
    }
    return !steps.empty();
}

// --- The scenario -----------------------------------------------------------------------

bool Tutorial::StartScenario() {
    if (steps.empty())
        return false;
    running = true;
    // Copies are consumed while the scenario runs; the loaded lists stay whole, so it can be
    // started again.
    runningSteps = steps;
    runningTimeouts = stepTimeouts;
    runningCommands = stepCommands;
    passedEvents.clear();
    ShowCurrentStep();
    return true;
}

// A step ends when the message of the following step arrives. With steps A, B and C the events B,
// C and C finish the scenario: the first two move on to B and C, and the last one ends C by its
// own message.
bool Tutorial::OnEvent(const std::wstring& event) {
    if (!MatchesCurrentStep(event))
        return false;
    // Must come before the queues are popped, since it hides the dialog of the step at the front.
    // The three queues are popped together to stay in line.
    HideCurrentStep();
    passedEvents.insert(event);
    runningSteps.pop_front();
    runningTimeouts.pop_front();
    runningCommands.pop_front();
    ShowCurrentStep();
    return true;
}

bool Tutorial::IsCurrentStep(const std::wstring& message) const {
    return !IsFinished() && runningSteps.front().message == message;
}

bool Tutorial::MatchesCurrentStep(const std::wstring& event) const {
    if (IsFinished())
        return false;
    if (IsLastStep())
        return event == runningSteps.front().message;
    return event == runningSteps[1].message;
}

// An event that already moved the scenario on stays allowed until the scenario ends, so the player
// can repeat an earlier action.
bool Tutorial::AllowsAction(const std::wstring& event) const {
    return MatchesCurrentStep(event) || (!IsFinished() && passedEvents.count(event) > 0);
}

bool Tutorial::IsOnlyStepDialogShown() const {
    if (IsFinished())
        return false;
    const std::wstring& name = GetStepTutorial();
    return GameDialogs().AreOnlyShown({name, ArrowOf(name)});
}

const std::wstring& Tutorial::GetStepTutorial() const {
    return IsFinished() ? Nothing() : runningSteps.front().tutorial;
}

const std::wstring& Tutorial::GetStepMessage() const {
    return IsFinished() ? Nothing() : runningSteps.front().message;
}

const std::wstring& Tutorial::GetNextStepMessage() const {
    return runningSteps.size() < 2 ? Nothing() : runningSteps[1].message;
}

int Tutorial::GetStepTimeout() const {
    return IsFinished() ? 0 : runningTimeouts.front();
}

const std::wstring& Tutorial::GetStepCommand() const {
    return IsFinished() ? Nothing() : runningCommands.front();
}

void Tutorial::ShowCurrentStep() {
    if (IsFinished())
        return;
    const std::wstring& next = GetNextStepMessage();
    // The close button of step A posts "tutorial_notify(B)" when B is the next message. With no
    // next message the command is empty, and ShowMessage makes the button just hide the dialog.
    ShowMessage(GetStepTutorial(), next.empty() ? std::wstring() : L"tutorial_notify(" + next + L")", -1, -1);
}

void Tutorial::HideCurrentStep() {
    if (!IsFinished())
        HideMessage(GetStepTutorial());
}

// --- Messages -----------------------------------------------------------------------------

bool Tutorial::ShowMessage(const std::wstring& name, const std::wstring& command, int x, int y) {
    // The name is both the key of the message and the name of its dialog. The x and y passed in
    // place the arrow only; the dialog takes its place from the configuration.
    auto found = templates.find(name);
    if (!templateDocument || !templateDocument->RootElement() || found == templates.end())
        return false;
    const TutorialTemplate& message = found->second;
    PlayerManager* players = showOncePerPlayer ? SeenBy() : nullptr;
    // Asked before anything is built, so a message already seen leaves no dialog behind.
    if (players && players->IsTutorialSeen(name))
        return false;

    MessageDialogs& dialogs = GameDialogs();
    const TiXmlElement& dialogTemplates = *templateDocument->RootElement();
    if (!dialogs.CreateFromTemplate(dialogTemplates, message.dlgName, name))
        return false;
    // Seen once its dialog exists, so that a message whose dialog could not be
    // built is shown when it can be.
    if (players)
        players->MarkTutorialSeen(name);

    if (!message.text.empty()) {
        std::wstring text = Texts().GetText(message.text);
        if (!text.empty())
            dialogs.SetLabelText(name, L"label_text", text);
    }
    if (IsPlaced(message.pos))
        dialogs.Move(name, message.pos.x, message.pos.y);

    const std::wstring arrow = ArrowOf(name);
    const bool hasArrow =
        !message.arrowName.empty() && dialogs.CreateFromTemplate(dialogTemplates, message.arrowName, arrow);
    if (hasArrow) {
        // An arrow points at what the lesson asks the player to click: the click
        // goes there, not to the arrow.
        dialogs.PassMouseThrough(arrow);
        // A place given by the caller goes before the configured one; without either, the arrow
        // stays where its template puts it.
        if (IsPlaced(Point(x, y)))
            dialogs.Move(arrow, x, y);
        else if (IsPlaced(message.arrowPos))
            dialogs.Move(arrow, message.arrowPos.x, message.arrowPos.y);
    }
    if (message.autoHide) {
        // Caps the time so that the product still fits an int. Five seconds become 500 ticks, and
        // the largest period is 21474836 * 100 = 2147483600.
        const int most = INT_MAX / 100;
        autoHideTimers[name].SetPeriodTicks(std::min(message.autoHideSeconds, most) * 100);
    }
    Post(L"show_dlg(" + arrow + L")");

    std::wstring close = command;
    // A command from the caller replaces the default whole, so it has to see to the hiding itself.
    if (close.empty())
        close = hasArrow ? L"hide_dlg(" + name + L");hide_dlg(" + arrow + L")" : L"hide_dlg(" + name + L")";
    dialogs.SetPressCommand(name, L"close_this", close);
    Post(L"show_dlg(" + name + L")");
    return true;
}

// Works only for names in the configuration. The arrow's hide command is posted whether or not the
// message has one.
void Tutorial::HideMessage(const std::wstring& name) {
    if (templates.find(name) == templates.end())
        return;
    Post(L"hide_dlg(" + name + L")");
    Post(L"hide_dlg(" + ArrowOf(name) + L")");
}

void Tutorial::TickAutoHide() {
    for (auto timer = autoHideTimers.begin(); timer != autoHideTimers.end(); ++timer)
        if (timer->second.Tick()) {
            // Posted before the erase, which destroys the name it uses. The erase also invalidates
            // the iterator, so the call ends here and at most one message is hidden per call.
            Post(L"deactivate_tutorial(" + timer->first + L")");
            autoHideTimers.erase(timer);
            return;
        }
}

void Tutorial::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    ParsedCommand command(name, argumentText);
    if (command.NameIs(L"activate")) {
        // The arrow's place counts only when both coordinates are there; with fewer arguments both
        // become -1 and the configured place applies.
        const bool placed = command.HasAtLeastArgs(3);
        ShowMessageAt(command.ArgOrEmpty(0), placed ? command.ArgInt(1) : -1,
                      placed ? command.ArgInt(2) : -1);
    } else if (command.NameIs(L"deactivate")) {
        if (!command.HasNoArgs())
            HideMessage(command.Arg(0));
    } else if (command.NameIs(L"reset")) {
        ResetSeen();
    }
}

} // namespace Kit
