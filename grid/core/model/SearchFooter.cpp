/*
 * Holds the settings of a grid's search footer: its texts, colours, font, button switches and
 * search options. Edits to the font object and bulk updates such as Assign end in Changed, which
 * reports them to the footer's user. RegisterSearchFooterProps publishes the settings by name,
 * tying each name to a getter and a setter, so that code working from property names goes through
 * the same accessors as direct callers.
 */
#include "grid/core/model/SearchFooter.h"

#include "platform/classes/TypInfo.h"

TESSOR_IMPLEMENT_CLASS(TSearchFooter, TPersistent)

TSearchFooter::TSearchFooter() : FFont(std::make_unique<TFont>()) {
  // Changing the font in place, say its size, bypasses SetFont, so the font reports back itself.
  // Capturing this is sound because the footer owns the font.
  FFont->OnChange = [this](TObject*) { Changed(); };
}

TSearchFooter::~TSearchFooter() = default;

// Fills in the captions and hints alone; colours, switches and search options keep their values.
// The constructor doesn't call this, so whoever wants these texts has to. An ampersand marks the
// access key: N for the next button, P for the previous one.
void TSearchFooter::SetDesignDefaults() {
  FFindNextCaption = u"Find &next";
  FFindPrevCaption = u"Find &previous";
  FMatchCaseCaption = u"Match case";
  FHighLightCaption = u"Highlight";
  FHintClose = u"Close";
  FHintFindNext = u"Find next occurrence";
  FHintFindPrev = u"Find previous occurrence";
  FHintHighlight = u"Highlight occurrences";
  Changed();
}

// A null source, or one of another class, leaves everything as it was, without a notification.
void TSearchFooter::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSearchFooter*>(Source);
  if (!s) return;
  FVisible = s->FVisible;
  FAlwaysHighLight = s->FAlwaysHighLight;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  // Copies the font's contents, so the two footers don't share a font object. This can already
  // fire Changed through OnChange, while the captions and later fields still hold their old
  // values.
  FFont->Assign(s->FFont.get());
  FFindNextCaption = s->FFindNextCaption;
  FFindPrevCaption = s->FFindPrevCaption;
  FMatchCaseCaption = s->FMatchCaseCaption;
  FHighLightCaption = s->FHighLightCaption;
  FHintClose = s->FHintClose;
  FHintFindNext = s->FHintFindNext;
  FHintFindPrev = s->FHintFindPrev;
  FHintHighlight = s->FHintHighlight;
  FShowClose = s->FShowClose;
  FShowFindNext = s->FShowFindNext;
  FShowFindPrev = s->FShowFindPrev;
  FShowHighLight = s->FShowHighLight;
  FShowMatchCase = s->FShowMatchCase;
  FSearchActiveColumnOnly = s->FSearchActiveColumnOnly;
  FSearchColumn = s->FSearchColumn;
  FSearchMatchStart = s->FSearchMatchStart;
  FSearchHiddenRows = s->FSearchHiddenRows;
  FSearchDirection = s->FSearchDirection;
  // Fields are written directly instead of through setters, so this one call reports them, after
  // the last has been copied.
  Changed();
}

void TSearchFooter::SetVisible(bool Value) { StoreIfChanged(FVisible, Value); }
void TSearchFooter::SetShowFindNext(bool Value) { StoreIfChanged(FShowFindNext, Value); }
void TSearchFooter::SetShowFindPrev(bool Value) { StoreIfChanged(FShowFindPrev, Value); }
void TSearchFooter::SetShowHighLight(bool Value) { StoreIfChanged(FShowHighLight, Value); }
void TSearchFooter::SetShowMatchCase(bool Value) { StoreIfChanged(FShowMatchCase, Value); }
// The caller keeps its own font; the footer's object stays the same one, with the OnChange hook
// from the constructor.
void TSearchFooter::SetFont(TFont* Value) { FFont->Assign(Value); }

// Nothing here sets a field: Default only declares a value, so a changed initial value in the
// class needs the same change here. The captions and hints declare none.
void RegisterSearchFooterProps() {
  RegisterClassProps<TSearchFooter>([](TPropRegistrar<TSearchFooter>& r) {
    using S = TSearchFooter;
    r.Property(u"AlwaysHighLight", &S::AlwaysHighLight, &S::SetAlwaysHighLight).Default(false);
    r.Property(u"AutoSearch", &S::AutoSearch, &S::SetAutoSearch).Default(true);
    // The two colours name their type explicitly, so they are registered as colours and not by the
    // type of their accessors alone.
    r.Property(u"Color", &S::Color, &S::SetColor).Type(ColorTypeInfo()).Default(clWhite);
    r.Property(u"ColorTo", &S::ColorTo, &S::SetColorTo).Type(ColorTypeInfo()).Default(clBtnFace);
    r.Property(u"FindNextCaption", &S::FindNextCaption, &S::SetFindNextCaption);
    r.Property(u"FindPrevCaption", &S::FindPrevCaption, &S::SetFindPrevCaption);
    // Setting this property copies into the footer's font, so a font passed in is not taken over.
    r.Property(u"Font", &S::Font, &S::SetFont);
    r.Property(u"HighLightCaption", &S::HighLightCaption, &S::SetHighLightCaption);
    r.Property(u"HintClose", &S::HintClose, &S::SetHintClose);
    r.Property(u"HintFindNext", &S::HintFindNext, &S::SetHintFindNext);
    r.Property(u"HintFindPrev", &S::HintFindPrev, &S::SetHintFindPrev);
    r.Property(u"HintHighlight", &S::HintHighlight, &S::SetHintHighlight);
    r.Property(u"MatchCaseCaption", &S::MatchCaseCaption, &S::SetMatchCaseCaption);
    r.Property(u"SearchActiveColumnOnly", &S::SearchActiveColumnOnly, &S::SetSearchActiveColumnOnly).Default(false);
    r.Property(u"SearchColumn", &S::SearchColumn, &S::SetSearchColumn).Default(-1);
    r.Property(u"SearchDirection", &S::SearchDirection, &S::SetSearchDirection).Default(sdTopBottom);
    r.Property(u"SearchFixedCells", &S::SearchFixedCells, &S::SetSearchFixedCells).Default(false);
    r.Property(u"SearchHiddenRows", &S::SearchHiddenRows, &S::SetSearchHiddenRows).Default(false);
    r.Property(u"SearchMatchStart", &S::SearchMatchStart, &S::SetSearchMatchStart).Default(false);
    r.Property(u"ShowClose", &S::ShowClose, &S::SetShowClose).Default(true);
    r.Property(u"ShowFindNext", &S::ShowFindNext, &S::SetShowFindNext).Default(true);
    r.Property(u"ShowFindPrev", &S::ShowFindPrev, &S::SetShowFindPrev).Default(true);
    r.Property(u"ShowHighLight", &S::ShowHighLight, &S::SetShowHighLight).Default(true);
    r.Property(u"ShowMatchCase", &S::ShowMatchCase, &S::SetShowMatchCase).Default(true);
    r.Property(u"Visible", &S::Visible, &S::SetVisible).Default(false);
  });
}
