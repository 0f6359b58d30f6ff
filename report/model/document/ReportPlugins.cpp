/*
 * Creates the work streams of the compressor and crypter bases, in memory or in a temporary file
 * that the compressor removes.
 */
#include "report/model/document/ReportPlugins.h"

#include "platform/rtl/Files.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportUtils.h"

TESSOR_IMPLEMENT_CLASS(TfrxCustomCompressor, TComponent)
TESSOR_IMPLEMENT_CLASS(TfrxCustomCrypter, TComponent)

TfrxCustomCompressor::~TfrxCustomCompressor() {
  // The stream goes first, closing the file, since one that is still open may refuse deletion on
  // Windows.
  FStream.reset();
  if (!FTempFile.empty()) DeleteFile(FTempFile);
}

void TfrxCustomCompressor::CreateStream() {
  if (IsFR3File || !Report || !Report->EngineOptions()->UseFileCache()) {
    FStream = std::make_unique<TMemoryStream>();
    return;
  }
  FTempFile = TempFileNameIn(Report->EngineOptions()->TempDir());
  FStream = std::make_unique<TFileStream>(FTempFile, fmCreate);
}

void TfrxCustomCrypter::CreateStream() { FStream = std::make_unique<TMemoryStream>(); }
