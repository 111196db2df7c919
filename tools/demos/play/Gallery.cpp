/*
 * Builds a demo panel that shows one of nearly every widget kind and logs the listener calls it
 * receives. The gallery is the listener for most of its child widgets, so their events come back
 * to it, are written to a text widget and to stdout, and in a few cases also change the lists,
 * start the movie or open a dialog. The constructor attaches the gallery to its parent, builds the
 * children once and then folds the panel down to a single toggle button; later toggles only change
 * visibility and size. Pictures and movie data are generated in code, so no asset files are loaded
 * here.
 */
#include "Gallery.h"

#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/ButtonWidget.h"
#include "Framework/Widgets/Checkbox.h"
#include "Framework/Widgets/Dialog.h"
#include "Framework/Widgets/DialogButton.h"
#include "Framework/Widgets/EditWidget.h"
#include "Framework/Widgets/FlashWidget.h"
#include "Framework/Widgets/ListWidget.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "Framework/Widgets/TextWidget.h"
#include "Framework/Widgets/WidgetManager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Play {
namespace {

using Kit::Color;

// Widget ids.
enum {
    // These ids are printed in the log and steer the switch in OnButtonRelease, so two buttons
    // must not share one.
    IdToggle = 1,
    IdBevel,
    IdPicture,
    IdInverted,
    IdOpenDialog,
    IdSort,
    IdPlayMovie,
    IdCheckbox = 10,
    IdSlider = 20,
    IdHScroll = 21,
    IdEdit = 30,
    IdNames = 40,
    IdScores = 41,
    IdListScroll = 42,
    IdMovie = 50,
    IdDialog = 77,
};

// Build places children by fixed coordinates inside the open size: the log's scrollbar ends at 954
// + 16 = 970 of 984 across and 44 + 536 = 580 of 600 down. Enlarge these when adding widgets
// beyond that.
constexpr int FoldedWidth = 150;
constexpr int FoldedHeight = 30;
constexpr int OpenWidth = 984;
constexpr int OpenHeight = 600;

// A plain movie file of the given picture size, frame rate and frame count.
std::vector<uint8_t> MakeMovieBytes(int width, int height, int fps, int frames) {
    const int fieldBits = 16;
    std::vector<bool> bits;
    // Appends the low n bits of v, highest bit first, because the rectangle at the start of a
    // movie is packed by bits and not by bytes.
    auto put = [&bits](uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            bits.push_back((v >> i) & 1u);
    };
    put(static_cast<uint32_t>(fieldBits), 5);
    // Sizes are stored in twentieths of a pixel in signed 16-bit fields, so 210 pixels becomes
    // 4200. The largest side that fits is 1638 pixels, which gives 32760.
    for (int v : {0, width * 20, 0, height * 20})
        put(static_cast<uint32_t>(v), fieldBits);
    // Rounds up to whole bytes and leaves the spare bits zero: 5 + 4 * 16 = 69 bits take 9 bytes.
    std::vector<uint8_t> body((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            body[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
    // Both values are 16-bit with the low byte first. The rate is 8.8 fixed point, so 10 frames
    // per second is 2560 and is written as the bytes 0 and 10.
    for (int v : {fps << 8, frames}) {
        body.push_back(static_cast<uint8_t>(v));
        body.push_back(static_cast<uint8_t>(v >> 8));
    }
    // The length covers the whole file, including the 8 bytes of signature, version and the length
    // field itself: 8 + 13 = 21.
    const uint32_t length = static_cast<uint32_t>(8 + body.size());
    std::vector<uint8_t> file = {'F', 'W', 'S', 8};
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<uint8_t>(length >> shift));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Paints the whole image in the edge colour and then an inset rectangle over it, which leaves a
// border two pixels wide. A 130 by 26 image gets a 126 by 22 face, so both sides must be larger
// than 4.
std::unique_ptr<Kit::MemoryImage> FilledImage(int w, int h, const Color& fill, const Color& edge) {
    auto image = std::make_unique<Kit::MemoryImage>();
    image->Create(w, h);
    Kit::Graphics g(image.get());
    g.SetColor(edge);
    g.FillRect(0, 0, w, h);
    g.SetColor(fill);
    g.FillRect(2, 2, w - 4, h - 4);
    return image;
}

// Shows the movie's timeline as a bar, since the movie control draws no content.
class MovieView : public Kit::FlashWidget {
public:
    using Kit::FlashWidget::FlashWidget;
    void DrawBackground(Kit::Graphics* g) override {
        Kit::FlashWidget::DrawBackground(g);
        const Platform::MovieHeader& header = GetControl()->Header();
        // Without frames there is no progress to show, and the division below would be by zero.
        if (header.frameCount <= 0)
            return;
        // Multiplying before dividing keeps the integer result useful: at width 210 with 40
        // frames, frame 0 gives 5 pixels and frame 39 gives the full 210.
        int done = width * (GetControl()->CurrentFrame() + 1) / header.frameCount;
        g->SetColor(Color(90, 200, 120));
        g->FillRect(0, height - 12, done, 12);
    }
};

// A flat panel behind the gallery's widgets.
class Backing : public Kit::Widget {
public:
    void Draw(Kit::Graphics* g) override {
        g->SetColor(Color(24, 28, 36, 235));
        g->FillRect(0, 0, width, height);
    }
};

// Owns its child widgets, their font and their images, while the widget tree and the children
// refer to them through raw pointers. Teardown therefore has to detach the children before the
// members are destroyed.
class Gallery : public Kit::Widget,
                public Kit::ButtonListener,
                public Kit::DialogListener,
                public Kit::EditListener,
                public Kit::ListListener,
                public Kit::ScrollListener,
                public Kit::SliderListener,
                public Kit::CheckboxListener,
                public Kit::FlashListener {
public:
    explicit Gallery(Kit::WidgetContainer* parent);
    ~Gallery() override;

    void Draw(Kit::Graphics* g) override;

    // ButtonListener
    void OnButtonPress(int id, int clickCount) override;
    void OnButtonRelease(int id) override;
    void OnButtonEnter(int id) override { Log(L"OnButtonEnter(" + std::to_wstring(id) + L")"); }
    void OnButtonLeave(int id) override { Log(L"OnButtonLeave(" + std::to_wstring(id) + L")"); }
    // DialogListener
    void OnDialogButtonPress(int dialog, int button) override {
        Log(L"OnDialogButtonPress(" + std::to_wstring(dialog) + L", " + std::to_wstring(button) + L")");
    }
    void OnDialogButtonRelease(int dialog, int button) override {
        Log(L"OnDialogButtonRelease(" + std::to_wstring(dialog) + L", " + std::to_wstring(button) + L")");
    }
    // EditListener
    void OnEditText(int id, const std::wstring& text) override {
        // An empty entry is logged but adds no row. The score is made up from the length, so a
        // five-letter name gets 35.
        Log(L"OnEditText(" + std::to_wstring(id) + L", \"" + text + L"\")");
        if (!text.empty())
            AddRow(text, std::to_wstring(text.size() * 7 % 1000));
    }
    bool AllowEditChar(int, wchar_t ch) override { return ch != L'#'; }
    bool AllowEditText(int id, const std::wstring& text) override {
        Log(L"AllowEditText(" + std::to_wstring(id) + L", \"" + text + L"\")");
        return true;
    }
    // ListListener
    void OnListClick(int id, int index, int clickCount) override {
        Log(L"OnListClick(" + std::to_wstring(id) + L", " + std::to_wstring(index) + L", " +
            std::to_wstring(clickCount) + L")");
        // Paired rows share an index, so a click in either list selects the row through the names
        // list.
        names->SetSelect(index);
    }
    void OnListHiliteChanged(int id, int oldIndex, int newIndex) override {
        Log(L"OnListHiliteChanged(" + std::to_wstring(id) + L", " + std::to_wstring(oldIndex) + L", " +
            std::to_wstring(newIndex) + L")");
    }
    void OnListClosed(int id) override { Log(L"OnListClosed(" + std::to_wstring(id) + L")"); }
    // ScrollListener
    void OnScrollPosition(int id, double position) override {
        Log(L"OnScrollPosition(" + std::to_wstring(id) + L", " + std::to_wstring(static_cast<int>(position)) +
            L")");
    }
    // SliderListener
    void OnSliderValue(int id, double value) override {
        // The cast cuts off the fraction instead of rounding, so a value of 0.29 can be logged as
        // 28%.
        Log(L"OnSliderValue(" + std::to_wstring(id) + L", " + std::to_wstring(static_cast<int>(value * 100)) +
            L"%)");
    }
    // CheckboxListener
    void OnCheckboxChecked(int id, bool checked) override {
        Log(L"OnCheckboxChecked(" + std::to_wstring(id) + (checked ? L", true)" : L", false)"));
    }
    // FlashListener
    void OnFlashAnimEnded(int id) override { Log(L"OnFlashAnimEnded(" + std::to_wstring(id) + L")"); }
    void OnFlashCommand(int id, const std::string& command, const std::string& arguments) override {
        // Widens the strings byte by byte without decoding, so only plain ASCII text is sure to
        // read the same in the log.
        Log(L"OnFlashCommand(" + std::to_wstring(id) + L", " + std::wstring(command.begin(), command.end()) +
            L", " + std::wstring(arguments.begin(), arguments.end()) + L")");
    }

private:
    // Creates a widget owned by the gallery and returns a raw pointer to it. The pointer stays
    // valid when the vector grows, because only the owning pointers move, not the widgets.
    template <class T, class... Args> T* Make(Args&&... args) {
        owned.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(owned.back().get());
    }
    // Sizes the widget and adds it to the gallery without taking ownership, so pass it something
    // that Make returned.
    template <class T> T* Place(T* widget, int px, int py, int w, int h) {
        widget->Resize(px, py, w, h);
        AddWidget(widget);
        return widget;
    }
    Kit::ButtonWidget* Button(int id, const std::wstring& label, int px, int py, int w) {
        auto* button = Place(Make<Kit::ButtonWidget>(id, this), px, py, w, 26);
        button->label = label;
        button->SetFont(font.get());
        return button;
    }
    void Build();
    void SetOpen(bool open);
    void AddRow(const std::wstring& name, const std::wstring& score);
    void OpenDialog();
    void Log(const std::wstring& line);

    // Declared before the widgets so that it is destroyed after them, since they keep raw pointers
    // to it.
    std::unique_ptr<Kit::Font> font;
    std::vector<std::unique_ptr<Kit::Widget>> owned;
    std::vector<std::unique_ptr<Kit::MemoryImage>> images;
    // These pointers are borrowed from the owned list and stay null until Build reaches the
    // matching widget.
    Kit::ButtonWidget* toggle = nullptr;
    Backing* backing = nullptr;
    Kit::ListWidget* names = nullptr;
    Kit::ListWidget* scores = nullptr;
    Kit::ScrollbarWidget* listBar = nullptr;
    Kit::TextWidget* log = nullptr;
    Kit::ScrollbarWidget* logBar = nullptr;
    MovieView* movie = nullptr;
    bool open = false;
    // Direction for the next press of the sort button; it flips after each sort, so presses
    // alternate, starting with ascending.
    bool sortAscending = true;
    // Numbers the log lines from 1 and is not reset, so numbering goes on past the log's line
    // limit.
    int logged = 0;
};

// The order matters: Build hands out the font, and SetOpen can only hide children that already
// exist.
Gallery::Gallery(Kit::WidgetContainer* parent) {
    font = std::make_unique<Kit::SysFont>("DejaVu Sans", 10);
    zOrder = 50;
    parent->AddWidget(this);
    Build();
    SetOpen(false);
}

Gallery::~Gallery() {
    // The parent is null if the gallery has already been taken out of its container.
    if (parent)
        parent->RemoveWidget(this);
    // The children must leave the container here, because the owned list frees them right after
    // this body, before the base class destructor runs.
    RemoveAllWidgets(false, true);
}

// Draws nothing itself; the backing panel paints the background, so hiding it with the other
// children leaves just the toggle button when folded.
void Gallery::Draw(Kit::Graphics*) {}

void Gallery::Build() {
    backing = Place(Make<Backing>(), 0, 0, OpenWidth, OpenHeight);
    toggle = Button(IdToggle, L"Widget gallery", 0, 0, FoldedWidth);

    Button(IdBevel, L"Bevel button", 20, 44, 130);
    auto* inverted = Button(IdInverted, L"Inverted", 160, 44, 110);
    inverted->inverted = true;

    images.push_back(FilledImage(130, 26, Color(60, 90, 160), Color(20, 30, 60)));
    images.push_back(FilledImage(130, 26, Color(110, 160, 250), Color(220, 230, 255)));
    images.push_back(FilledImage(130, 26, Color(30, 50, 100), Color(10, 10, 30)));
    auto* picture = Button(IdPicture, L"Fading picture", 280, 44, 130);
    // The button borrows these images, which have to stay in the gallery's list as long as the
    // button may draw.
    picture->buttonImage = images[0].get();
    picture->overImage = images[1].get();
    picture->downImage = images[2].get();
    picture->overAlphaSpeed = 0.04;
    picture->overAlphaFadeInSpeed = 0.08;
    picture->SetColor(0, Color(255, 255, 255));
    picture->SetColor(1, Color(20, 20, 20));

    auto* dialogButton = Place(Make<Kit::DialogButton>(nullptr, IdOpenDialog, this), 420, 44, 130, 26);
    dialogButton->label = L"Open a dialog";
    dialogButton->SetFont(font.get());

    Place(Make<Kit::Checkbox>(nullptr, nullptr, IdCheckbox, this), 20, 88, 18, 18);

    images.push_back(FilledImage(30, 10, Color(150, 150, 160), Color(70, 70, 80)));
    images.push_back(FilledImage(14, 22, Color(240, 200, 90), Color(120, 80, 20)));
    // Indexes 3 and 4 are the two images pushed just above, after the three for the picture
    // button. Adding an image earlier shifts them.
    auto* slider =
        Place(Make<Kit::Slider>(images[3].get(), images[4].get(), IdSlider, this), 60, 86, 220, 22);
    slider->SetValue(0.3);

    auto* hbar = Make<Kit::ScrollbarWidget>(IdHScroll, this);
    hbar->SetHorizontal(true);
    AddWidget(hbar);
    hbar->ResizeScrollbar(300, 88, 250, 18);
    hbar->SetMaxValue(100);
    hbar->SetPageSize(10);

    auto* edit = Place(Make<Kit::EditWidget>(IdEdit, this), 20, 124, 330, 24);
    edit->SetFont(font.get());
    edit->maxChars = 30;
    edit->SetText(L"Type a name, Enter adds it", true);
    Button(IdSort, L"Sort by score", 360, 123, 120);

    names = Place(Make<Kit::ListWidget>(IdNames, font.get(), this), 20, 164, 200, 210);
    scores = Place(Make<Kit::ListWidget>(IdScores, font.get(), this), 220, 164, 80, 210);
    // Links the two lists both ways so that they act as two columns of one table, with names
    // sorted by the scores beside them.
    names->childList = scores;
    scores->parentList = names;
    scores->justify = 2;
    // Four places cover the longest score, 1200. Compared as plain text, 1200 would come before 8.
    scores->maxNumericPlaces = 4;
    names->sortFromChild = true;
    // The list, not the gallery, listens to this scrollbar, so its movements do not reach
    // OnScrollPosition here.
    listBar = Make<Kit::ScrollbarWidget>(IdListScroll, names);
    AddWidget(listBar);
    listBar->ResizeScrollbar(300, 164, 16, 210);
    names->scrollbar = listBar;
    // The rectangle is the same as before; the repeat lets Resize run with the scrollbar attached.
    names->Resize(20, 164, 200, 210);
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"Amber", L"120"}, {L"Basil", L"95"},  {L"Clove", L"1200"}, {L"Dill", L"8"},   {L"Elder", L"310"},
        {L"Fennel", L"95"}, {L"Ginger", L"47"}, {L"Hazel", L"502"},  {L"Iris", L"66"},  {L"Juniper", L"9"},
        {L"Kale", L"77"},   {L"Lemon", L"13"},  {L"Mint", L"640"},   {L"Nutmeg", L"2"}, {L"Olive", L"88"}};
    for (auto [name, score] : rows)
        AddRow(name, score);

    movie = Place(Make<MovieView>(IdMovie, this), 340, 164, 210, 180);
    movie->backgroundColor = Color(40, 40, 70);
    std::string error;
    // The picture matches the widget's 210 by 180, and 40 frames at 10 per second last the 4
    // seconds named on the button below.
    movie->LoadMovie(MakeMovieBytes(210, 180, 10, 40), error);
    Button(IdPlayMovie, L"Play the movie (4 s)", 340, 350, 210);

    log = Place(Make<Kit::TextWidget>(), 570, 44, 384, 536);
    log->font = font.get();
    logBar = Make<Kit::ScrollbarWidget>(0, log);
    AddWidget(logBar);
    logBar->ResizeScrollbar(954, 44, 16, 536);
    log->scrollbar = logBar;
    log->maxLines = 500;
    log->Resize(570, 44, 384, 536);
    Log(Kit::TextWidget::MakeColorCode(Color(0, 0, 160)) + L"Every listener call shows up here.");
}

void Gallery::AddRow(const std::wstring& name, const std::wstring& score) {
    // The returned index puts the score on the same row as its name. Rows are added without
    // sorting, so a new one waits for the next press of the sort button.
    int at = names->AddLine(name, false);
    scores->SetLine(at, score);
}

void Gallery::SetOpen(bool nowOpen) {
    open = nowOpen;
    // The toggle stays visible in both states, since it is the only way to unfold the panel again.
    for (Kit::Widget* child : children)
        if (child != toggle)
            child->SetVisible(open);
    if (open)
        Resize(20, 20, OpenWidth, OpenHeight);
    else
        Resize(20, 20, FoldedWidth, FoldedHeight);
    MarkDirtyFull();
}

void Gallery::OnButtonPress(int id, int clickCount) {
    Log(L"OnButtonPress(" + std::to_wstring(id) + L", " + std::to_wstring(clickCount) + L")");
}

void Gallery::OnButtonRelease(int id) {
    Log(L"OnButtonRelease(" + std::to_wstring(id) + L")");
    switch (id) {
    case IdToggle:
        SetOpen(!open);
        break;
    case IdSort:
        names->Sort(sortAscending);
        sortAscending = !sortAscending;
        break;
    case IdPlayMovie:
        movie->PlayMovie();
        break;
    case IdOpenDialog:
        OpenDialog();
        break;
    default:
        break;
    }
}

// Opens a modal framework dialog and waits for it in a nested update loop.
void Gallery::OpenDialog() {
    if (!manager)
        return;
    // A gallery that is not attached to a widget manager has nowhere to show a dialog, hence the
    // check above.
    Kit::WidgetManager* root = manager;
    auto* dialog = new Kit::Dialog(nullptr, nullptr, IdDialog, true, L"A framework dialog",
                                   L"WaitForResult runs the update loop until a button is released; the "
                                   L"result is written to the log.",
                                   L"", 2);
    dialog->dialogListener = this;
    dialog->SetHeaderFont(font.get());
    dialog->SetLinesFont(font.get());
    dialog->SetButtonFont(font.get());
    // Without a button picture the buttons draw bevelled; give them a light face
    // under their black labels.
    for (Kit::DialogButton* button : {dialog->yesButton.get(), dialog->noButton.get()})
        button->SetColor(8, Color(225, 225, 225));
    const int w = 420;
    // The fonts are set before this call because the height needed for the text depends on them.
    const int h = dialog->GetPreferredHeight(w);
    // Centred across and a quarter of the way down: a root of 1000 by 600 puts the dialog at 290,
    // 150.
    dialog->Resize((root->width - w) / 2, root->height / 4, w, h);
    dialog->zOrder = zOrder + 1; // above the gallery
    root->AddWidget(dialog);
    root->AddBaseModal(dialog);
    // The nested loop can run other code that destroys the gallery. The watch must exist before
    // the wait, and no member may be touched afterwards unless it reports the gallery alive.
    Kit::DestructionWatch watch(this);
    int result = dialog->WaitForResult(true);
    if (!watch.Destroyed())
        Log(L"WaitForResult -> " + std::to_wstring(result));
}

void Gallery::Log(const std::wstring& line) {
    // Listener calls that arrive while Build is still running, before the log widget exists, are
    // dropped from both outputs.
    if (!log)
        return;
    log->AddLine(std::to_wstring(++logged) + L"  " + line);
    std::printf("gallery: %ls\n", line.c_str());
    // Flushing makes each line appear at once even when stdout is a pipe or a file.
    std::fflush(stdout);
}

} // namespace

// The caller owns the result, while the parent only gets a raw pointer; destroying the gallery
// detaches it from the parent.
std::unique_ptr<Kit::Widget> MakeGallery(Kit::WidgetContainer* parent) {
    return std::make_unique<Gallery>(parent);
}

} // namespace Play
