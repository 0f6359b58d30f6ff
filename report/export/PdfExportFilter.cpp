// Registration of the PDF export filter: its class, its published settings and the lock it
// holds while it writes memo text.
#include "report/export/PdfExportFilter.h"

#include "platform/classes/TypInfo.h"

// Publishes the PDF export filter to the class registry and brackets the life of the lock it
// needs: the init function registers settings and class on its first call and makes the lock on
// each call, and the done function gives up the lock alone.
void InitPdfExportLock();
void DonePdfExportLock();

void InitPdfExportUnit() {
  // Kept across calls and never reset, so an init that follows a done skips the registration and
  // only makes the lock again.
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterClassProps<TfrxPDFExport>([](TPropRegistrar<TfrxPDFExport>& r) {
      using T = TfrxPDFExport;
      // Each default given here repeats the initialiser of its field in the header, so change the
      // two together; the text settings and the protection flags name none.
      r.Property(u"Compressed", &T::Compressed, &T::SetCompressed).Default(true);
      r.Property(u"EmbeddedFonts", &T::EmbeddedFonts, &T::SetEmbeddedFonts).Default(false);
      r.Property(u"EmbedFontsIfProtected", &T::EmbedFontsIfProtected, &T::SetEmbedFontsIfProtected).Default(true);
      r.Property(u"OpenAfterExport", &T::OpenAfterExport, &T::SetOpenAfterExport).Default(false);
      r.Property(u"PrintOptimized", &T::PrintOptimized, &T::SetPrintOptimized).Default(false);
      r.Property(u"Outline", &T::Outline, &T::SetOutline).Default(false);
      r.Property(u"Background", &T::Background, &T::SetBackground).Default(false);
      r.Property(u"HTMLTags", &T::HTMLTags, &T::SetHTMLTags).Default(true);
      r.Property(u"Author", &T::Author, &T::SetAuthor);
      r.Property(u"Subject", &T::Subject, &T::SetSubject);
      r.Property(u"Title", &T::Title, &T::SetTitle);
      r.Property(u"Keywords", &T::Keywords, &T::SetKeywords);
      r.Property(u"Creator", &T::Creator, &T::SetCreator);
      r.Property(u"Producer", &T::Producer, &T::SetProducer);
      r.Property(u"UserPassword", &T::UserPassword, &T::SetUserPassword);
      r.Property(u"OwnerPassword", &T::OwnerPassword, &T::SetOwnerPassword);
      // Published through the set-typed accessors, which convert to and from the raw bits that
      // ProtectionFlags and SetProtectionFlags pass to the security object.
      r.Property(u"ProtectionFlags", &T::ProtectionFlagSet, &T::SetProtectionFlagSet);
      r.Property(u"HideToolbar", &T::HideToolbar, &T::SetHideToolbar).Default(false);
      r.Property(u"HideMenubar", &T::HideMenubar, &T::SetHideMenubar).Default(false);
      r.Property(u"HideWindowUI", &T::HideWindowUI, &T::SetHideWindowUI).Default(false);
      r.Property(u"FitWindow", &T::FitWindow, &T::SetFitWindow).Default(false);
      r.Property(u"CenterWindow", &T::CenterWindow, &T::SetCenterWindow).Default(false);
      r.Property(u"PrintScaling", &T::PrintScaling, &T::SetPrintScaling).Default(false);
    });
    RegisterClass(TfrxPDFExport::StaticClass());
  }
  // Outside the guard, because the done function drops the lock while the registration stays.
  InitPdfExportLock();
}

void DonePdfExportUnit() { DonePdfExportLock(); }
