/*
 * Presents a TSafeFileStream as a Qt device, so that a PDF can be written through QIODevice and
 * made final in one step. Write failures are remembered rather than thrown, and Finish reports
 * them. Finish adds the text layer, commits and closes; Discard drops the stream without
 * committing. Either one ends the object's use, since the stream is gone afterwards.
 */
#include "platform/graphics/internal/SafePdfFile.h"

#include <string>

TSafePdfFile::TSafePdfFile(const String& FileName) : FStream(std::make_unique<TSafeFileStream>(FileName)) {
  // Unbuffered keeps Qt from holding bytes of its own, so the device and FStream agree on the
  // position.
  QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

TSafePdfFile::~TSafePdfFile() = default;

bool TSafePdfFile::seek(qint64 Pos) {
  if (!FStream || !QIODevice::seek(Pos)) return false;
  FStream->SetPosition(Pos);
  return true;
}

qint64 TSafePdfFile::size() const { return FStream ? qint64(FStream->Size()) : 0; }

qint64 TSafePdfFile::readData(char* Data, qint64 MaxSize) {
  if (!FStream) return -1;
  return qint64(FStream->Read(Data, MaxSize));
}

qint64 TSafePdfFile::writeData(const char* Data, qint64 Size) {
  if (!FStream || !FWriteError.empty()) return -1;
  try {
    FStream->WriteBuffer(Data, Size);
  } catch (const Exception& e) {
    // The exception stops here and becomes Qt's -1 result. The stored text makes later writes fail
    // at once and Finish refuse to commit.
    FWriteError = e.Message();
    setErrorString(QString::fromStdU16String(FWriteError));
    return -1;
  }
  return Size;
}

bool TSafePdfFile::Finish(const TPdfTextLayer& Text, String& Error) {
  if (!FStream) {
    Error = u"The document was already finished";
    return false;
  }
  if (!FWriteError.empty()) {
    Error = FWriteError;
    Discard();
    return false;
  }
  try {
    if (!Text.Empty()) {
      std::string pdf(size_t(FStream->Size()), '\0');
      FStream->SetPosition(0);
      FStream->ReadBuffer(pdf.data(), Int64(pdf.size()));
      // Without its text layer the document is still whole: copied text reads as the glyphs do.
      if (Text.ApplyTo(pdf)) {
        FStream->SetPosition(0);
        FStream->WriteBuffer(pdf.data(), Int64(pdf.size()));
        // The new text may be shorter than the old, and this cuts off the leftover tail.
        FStream->SetSize(Int64(pdf.size()));
      }
    }
    FStream->Commit();
  } catch (const Exception& e) {
    Error = e.Message();
    Discard();
    return false;
  }
  FStream.reset();
  QIODevice::close();
  return true;
}

void TSafePdfFile::Discard() {
  FStream.reset();
  if (isOpen()) QIODevice::close();
}
