/*
 * Shows rich text in pages as high as the label, and can let it arrive as a stretched image first.
 * Setters mark the layout stale, and Relayout rebuilds the document, counts its rows and returns
 * to the first page; the paging buttons come back through OnButtonRelease to ScrollToPage. When an
 * effect is wanted, the text stays hidden until StartArrivalEffect makes a LabelScale, which then
 * takes over Update and Draw until it finishes. The effect enlarges the label while it runs and
 * afterwards restores the rectangle it saved.
 */
#include "libCore/controls/GUILabel.h"

#include "Framework/App/AppBase.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "libCore/Conversions.h"
#include "libCore/PointStep.h"
#include "libCore/RichText.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/TextCacher.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Kit {
namespace {

enum LabelColor : int { LabelBackground = 0, LabelOutline = 1, LabelTextColor = 2 };

const int LabelColors[][4] = {{128, 128, 128, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};

// Sizes of the effect come from data: kept finite and within a few screens, so
// that the integer arithmetic on them stays defined and the label, drawn at that
// size while it flies in, never needs a picture larger than that.
constexpr float kLargestEffectSize = 4096;

float ClampSize(float value) {
    // Checked first because clamp does not turn NaN into a number.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -kLargestEffectSize, kLargestEffectSize);
}

// "x y" or "x,y" as two floats; false when the attribute is absent.
bool ReadSizeVector(const TiXmlElement* element, const char* name, Vector2& out) {
    std::wstring text;
    if (!GetXmlStringAttr(element, name, text))
        return false;
    CheckNumbersAttribute(element, name, 2, true);
    std::vector<std::wstring> pieces;
    TokenizeWideString(pieces, text, L" ,\t");
    // Absent pieces count as 0, so "50" gives x 50 and y 0.
    out.x = pieces.size() > 0 ? ClampSize(ParseFloatStream(pieces[0], 0)) : 0;
    out.y = pieces.size() > 1 ? ClampSize(ParseFloatStream(pieces[1], 0)) : 0;
    return true;
}

void ReadEffect(const TiXmlElement* efx, GUILabel& label) {
    if (!efx)
        return;
    std::wstring type;
    if (!GetXmlStringAttr(efx, "type", type))
        return;
    label.effectWanted = true;
    if (type == L"scale") {
        if (const TiXmlElement* size = efx->FirstChildElement("Size")) {
            Vector2 point;
            // The order matters: StartArrivalEffect picks the sizes by position, "from" at index 0
            // and "to" at index 1.
            if (ReadSizeVector(size, "from", point))
                label.scaleSizes.push_back(point);
            if (ReadSizeVector(size, "to", point))
                label.scaleSizes.push_back(point);
            label.direct = GetXmlBoolAttr(size, "direct", false);
        }
    }
    // The shift counts for every effect: other types only wait for it and finish.
    if (const TiXmlElement* speed = efx->FirstChildElement("Speed")) {
        float value = label.speed;
        if (ReadFloatChild(efx, "Speed", value) && std::isfinite(value))
            label.speed = value;
        float shift = label.shift;
        CheckNumbersAttribute(speed, "shift", 1, true);
        if (GetXmlFloatAttr(speed, "shift", shift) && std::isfinite(shift))
            label.shift = shift;
    }
}

// A paging button of the label from its element: a sub-control of the label's
// control, placed by the element's "offset", disabled until there is a page to go to.
GUIButton* MakePagingButton(const TiXmlElement* element, Control& labelControl, GUILabel& label) {
    if (!element)
        return nullptr;
    auto sub = std::make_unique<Control>();
    sub->id = NextControlId();
    sub->type = ControlButton;
    // The label is passed as the listener, which is how a release reaches its OnButtonRelease.
    CreateButton(sub.get(), &label);
    LoadButton(element, sub.get());
    ReadPointAttribute(element, L"offset", sub->offset);
    CheckNumbersAttribute(element, "offset", 2);
    sub->offset = ClampCoordinates(sub->offset);
    // Fetched before sub is moved away. The pointer returned does not own the button; the
    // sub-control does, inside the label's control.
    auto* button = sub->WidgetAs<GUIButton>();
    if (button)
        button->SetDisabled(true);
    labelControl.subControls.push_back(std::move(sub));
    return button;
}

} // namespace

// --- Effects ----------------------------------------------------------------------------------

LabelGraphEffect::~LabelGraphEffect() = default;

// Takes a picture of the label, enlarges the label to make room for the stretched picture, and
// starts the delay. The effect itself begins when the timer calls Start.
LabelScale::LabelScale(GUILabel* label, const Vector2& from, const Vector2& to, float speed)
    : LabelGraphEffect(label), current(from), from(from), to(to), speed(std::fabs(speed)) {
    if (!label)
        return;
    // The label's layout must be current before its scroll position and text rectangle are used
    // below.
    label->Relayout();
    Font* font = label->GetFont();
    const int w = label->width;
    const int h = label->height;
    // Saved before the label is resized below; Update puts it back at the end.
    labelRect = Rect(label->x, label->y, w, h);

    // The label rendered once, text in its colour 2 on a clear ground.
    if (w > 0 && h > 0) {
        image = std::make_shared<MemoryImage>();
        image->Create(w, h);
        Graphics g(image.get());
        g.SetColor(label->GetColor(LabelTextColor));
        // A separate document, so the label's own one and its reveal are left alone.
        Document rendered(label->GetText());
        rendered.SetRect(label->GetTextRect());
        rendered.SetFont(font);
        // Shifted by the scroll position so that the picture shows the page the label is on.
        rendered.Draw(&g, Point(0, -label->GetScrollY()));
        g.SetColor(Color(0, 0, 0, 1));
        g.FillRect(0, 0, w, h);
    }
    textWidth = font ? font->StringWidth(RichText::PlainText(label->GetText())) : 0;
    fontHeight = font ? font->GetHeight() : 0;

    // Room for the stretched image (integer arithmetic, as the positions in Draw).
    const long long fw = static_cast<int>(from.x);
    const long long fh = static_cast<int>(from.y);
    const long long tw = static_cast<int>(to.x);
    const long long th = static_cast<int>(to.y);
    if (w > 0 && h > 0) {
        // Shrinking: the room needed is the start size. A 100 by 20 label with text 60 wide and a
        // start of 400 by 80 moves left by (4 - 1) * 60 / 2 = 90 and up by 30, and becomes 400 by
        // 80.
        if (to.x < from.x && to.y < from.y && w < fw && h < fh) {
            label->Resize(ClampCoordinate(label->x - (fw / w - 1) * textWidth / 2),
                          ClampCoordinate(label->y - (fh - h) / 2), ClampCoordinate(fw), ClampCoordinate(fh));
        } else if (w < tw && h < th) {
            // Growing: the room follows the text, not the label. For a 100 by 20 label going to
            // 300 by 60, with text 60 wide and a font 15 high, the label moves left by (50 - 30) /
            // 2 = 10 and becomes 180 by 45.
            label->Resize(ClampCoordinate(label->x - (w / 2 - textWidth / 2) / 2), label->y,
                          ClampCoordinate(tw / w * textWidth), ClampCoordinate(th / h * fontHeight));
        }
    }

    timer.SetOnFinish([this] { Start(); });
    // A negative shift leaves the timer's own duration unchanged.
    if (label->shift >= 0)
        timer.SetDuration(label->shift);
    timer.Restart();
}

void LabelScale::Update() {
    timer.Update();
    if (!started || finished)
        return;
    // Moves the current size one step towards the end size; the rest runs once, on arrival.
    if (!PointStep(current, to, speed))
        return;
    Finish();
    Sounds().PlaySoundNoPause("SOUND_END_LETTERFLYIN", true, -1);
    if (label) {
        label->Resize(labelRect.x, labelRect.y, labelRect.width, labelRect.height);
        // Without this a later StartArrivalEffect would make the effect again.
        label->effectWanted = false;
    }
    timer.Stop();
}

Rect LabelScale::GetImageRect() const {
    const long long w = labelRect.width;
    // Guards the divisions by the label's width below.
    if (w <= 0 || labelRect.height <= 0)
        return Rect();
    const long long fw = static_cast<int>(from.x);
    const long long cw = static_cast<int>(current.x);
    // The ratios are whole numbers, so x moves in jumps. With a start width of 400, a label 100
    // wide and text 60 wide, a current width of 200 gives (4 - 2) * 60 / 2 = 60, while 399 already
    // gives 30.
    const long long x = (fw / w - cw / w) * textWidth / 2;
    const auto y = static_cast<int>((from.y - current.y) * 0.5f);
    return Rect(ClampCoordinate(x), y, static_cast<int>(current.x), static_cast<int>(current.y));
}

void LabelScale::Draw(Graphics* g) {
    // During the delay nothing is drawn, and as the label leaves drawing to its effect, it shows
    // nothing of its own either.
    if (!started || !image)
        return;
    const Rect r = GetImageRect();
    g->DrawImageStretched(image.get(), r.x, r.y, r.width, r.height);
}

std::shared_ptr<LabelScale> MakeLabelScale(GUILabel* label, const Vector2& first, const Vector2& second,
                                           float speed, bool direct) {
    // Without "direct" the sizes are swapped: from="400 80" to="100 20" then grows from 100 by 20
    // to 400 by 80.
    if (direct)
        return std::make_shared<LabelScale>(label, first, second, speed);
    return std::make_shared<LabelScale>(label, second, first, speed);
}

// --- Label --------------------------------------------------------------------------------------

GUILabel::GUILabel(int id) : id(id) {
    SetColorsRgba(LabelColors, 3);
}

GUILabel::~GUILabel() = default;

void GUILabel::SetTextById(const std::wstring& textId) {
    text = TextCacher::Instance().GetText(textId);
    dirty = true;
}

void GUILabel::SetTextRect(const Rect& rect) {
    textRect = rect;
    dirty = true;
}

void GUILabel::SetFont(std::unique_ptr<Font> newFont) {
    font = std::move(newFont);
    dirty = true;
}

void GUILabel::SetPagingButtons(GUIButton* previous, GUIButton* next) {
    previousButton = previous;
    nextButton = next;
}

Vector2 GUILabel::GetScaleSize(int index) const {
    // Lets an effect read without sizes start anyway, with default vectors for both ends.
    if (index < 0 || index >= static_cast<int>(scaleSizes.size()))
        return Vector2();
    return scaleSizes[static_cast<size_t>(index)];
}

int GUILabel::GetLastPage() const {
    if (height <= 0)
        return 0;
    // A page index counted from 0: 25 rows of 18 make 450, which in a label 100 high gives 4, so
    // pages 0 to 4. The product is formed in 64 bits to avoid overflow.
    return ClampCoordinate(std::max(0LL, static_cast<long long>(rowCount) * rowHeight / height));
}

void GUILabel::ScrollToPage(int newPage) {
    // Before the first layout there are no rows to count, so neither button can lead anywhere.
    if (!document) {
        if (previousButton)
            previousButton->SetDisabled(true);
        if (nextButton)
            nextButton->SetDisabled(true);
        return;
    }
    const int lastPage = GetLastPage();
    // Clamping here lets callers pass page - 1 or page + 1 without checking the ends.
    page = std::clamp(newPage, 0, lastPage);
    if (previousButton)
        previousButton->SetDisabled(page < 1);
    if (nextButton)
        nextButton->SetDisabled(page + 1 > lastPage);
    // Pages are whole label heights: page 2 of a label 100 high scrolls to 200, even if that cuts
    // through a row.
    const int newScrollY = ClampCoordinate(static_cast<long long>(height) * page);
    if (newScrollY != scrollY)
        MarkDirty();
    scrollY = newScrollY;
}

void GUILabel::Relayout() {
    if (!dirty)
        return;
    document = std::make_unique<Document>(text);
    document->SetRect(textRect);
    if (font)
        document->SetFont(font.get());
    document->SetSymbolBySymbol(symbolBySymbol);
    rowCount = document->GetRowCount();
    rowHeight = document->GetRowHeight();
    // Comes after the row count and height, from which the last page is worked out. Each new
    // layout therefore returns to the first page.
    ScrollToPage(0);
    dirty = false;
}

void GUILabel::StartArrivalEffect() {
    if (effectWanted)
        effect = MakeLabelScale(this, GetScaleSize(0), GetScaleSize(1), speed, direct);
}

void GUILabel::Update() {
    if (effect && !effect->IsFinished()) {
        // Held by a local copy: the effect may end and be replaced meanwhile.
        std::shared_ptr<LabelGraphEffect> running = effect;
        running->Update();
        // Timed actions and the reveal wait until the effect has finished.
        return;
    }
    if (effectWanted && !effect)
        return; // waits for its effect to be made
    ActionContext::Update();
    // Drawn again only when what it draws changes: a text, rectangle or font not
    // laid out yet, or a reveal that shows one more character each update. Moves,
    // colours and paging mark the label themselves.
    const bool revealing = document && document->IsRevealing();
    if (revealing)
        document->RevealOneMore();
    if (dirty || revealing)
        MarkDirty();
}

void GUILabel::Draw(Graphics* g) {
    if (effect && !effect->IsFinished()) {
        effect->Draw(g);
        return;
    }
    g->SetColor(GetColor(LabelBackground));
    g->FillRect(0, 0, width, height);
    // Done even when the text is held back below, so the layout is ready by the time the effect is
    // made.
    Relayout();
    // Until the effect exists the label shows its background without text or outline.
    if (effectWanted && !effect)
        return;
    if (document) {
        g->SetColor(GetColor(LabelTextColor));
        document->Draw(g, Point(-scrollX, -scrollY));
    }
    if (drawOutline) {
        g->SetColor(GetColor(LabelOutline));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void GUILabel::OnButtonRelease(int buttonId) {
    const bool previous = previousButton && buttonId == previousButton->id;
    const bool next = nextButton && buttonId == nextButton->id;
    if (!previous && !next)
        return;
    // A pending text or font change is laid out first, so the step is taken from page 0 of the new
    // text and not from a page of the old one.
    Relayout();
    if (document)
        ScrollToPage(previous ? page - 1 : page + 1);
}

// --- Factory operations -----------------------------------------------------------------------

std::wstring ReadLabelText(const TiXmlElement* element) {
    std::wstring text;
    GetXmlDisplayText(element, text);
    static const std::wstring versionTag = L"{str:version}";
    const size_t at = text.find(versionTag);
    if (at != std::wstring::npos) {
        const std::string version = TheAppBase ? TheAppBase->productVersion : std::string();
        // Replaces the first tag in the text; any further one stays as written.
        text.replace(at, versionTag.size(), DecodeTextBytes(version.c_str()));
    }
    return text;
}

void CreateLabel(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUILabel>(control->id);
}

bool LoadLabel(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* label = control->WidgetAs<GUILabel>();
    if (!label)
        return false;
    std::unique_ptr<Font> font;
    if (ReadFontElement(element->FirstChildElement("Font"), font))
        label->SetFont(std::move(font));
    int w = 0;
    int h = 0;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    ReadBoolChild(element, "DrawOutline", label->drawOutline);
    ReadEffect(element->FirstChildElement("Efx"), *label);

    label->SetTextRect(Rect(0, 0, w, h));
    label->SetTextById(ReadLabelText(element->FirstChildElement("Text")));
    // Must precede Relayout, which hands the flag to the document. Setting this field does not
    // mark the layout stale, so a later change would have no effect until something else does.
    ReadBoolChild(element, "SymbolBySymbol", label->symbolBySymbol);
    label->Relayout();
    // With a side missing the label keeps the size it had.
    if (w != 0 && h != 0)
        label->Resize(label->x, label->y, w, h);

    ReadLabelColors(element->FirstChildElement("Colors"), label);
    LoadActions(element->FirstChildElement("Action"), label);
    ReadPassiveSettings(element, *label);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);

    GUIButton* next = MakePagingButton(element->FirstChildElement("Next"), *control, *label);
    GUIButton* previous = MakePagingButton(element->FirstChildElement("Prev"), *control, *label);
    // Either pointer may be null when the element is absent; the paging code tests each before
    // use.
    label->SetPagingButtons(previous, next);
    // The buttons came after the layout: they learn now whether there are pages.
    label->ScrollToPage(label->GetPage());
    return true;
}

} // namespace Kit
