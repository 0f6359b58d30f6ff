// The file a PDF printer writes (platform internal): TSafePdfFile is the device the PDF writer
// writes into, a safe file stream beside the target (platform/classes/Streams.h). The target is
// replaced only when the document is finished, with its text layer applied: a cancelled, failed
// or killed print leaves an existing file of that name as it was.
#pragma once

#include <QIODevice>
#include <memory>

#include "platform/classes/Streams.h"
#include "platform/graphics/internal/PdfTextLayer.h"

class TSafePdfFile : public QIODevice {
 public:
  // Open for writing; raises EFCreateError when the file beside the target cannot be made.
  explicit TSafePdfFile(const String& FileName);
  ~TSafePdfFile() override;
  bool isSequential() const override { return false; }
  bool seek(qint64 Pos) override;
  qint64 size() const override;
  // Gives the finished document its text layer (kept without it when the layer does not fit)
  // and puts it in place of the target. False with Error set when it could not, or when a write
  // failed before (a full disk): the target is then as it was.
  bool Finish(const TPdfTextLayer& Text, String& Error);
  // Drops the document; the target stays as it was.
  void Discard();
  // The message of the first write that failed, "" while none has.
  const String& WriteError() const { return FWriteError; }

 protected:
  qint64 readData(char* Data, qint64 MaxSize) override;
  qint64 writeData(const char* Data, qint64 Size) override;

 private:
  std::unique_ptr<TSafeFileStream> FStream;
  // The first failed write's message. The PDF writer takes no notice of a failed write and goes
  // on: the short document must not replace the target.
  String FWriteError;
};
