// The bases of the optional plug-ins a report document passes through when it is loaded or
// saved: a compressor (TfrxCustomCompressor) and a crypter (TfrxCustomCrypter). A report uses
// one when CompressorClassRef or CrypterClassRef names a class derived from these; this program
// sets neither, so documents are plain report XML.
#pragma once

#include <memory>

#include "platform/classes/Component.h"
#include "platform/classes/Streams.h"

class TfrxReport;

class TfrxCustomCompressor : public TComponent {
  TESSOR_CLASS(TfrxCustomCompressor, TComponent)
 public:
  explicit TfrxCustomCompressor(TComponent* AOwner) : TComponent(AOwner) {}
  // Deletes the temporary file of a file work stream.
  ~TfrxCustomCompressor() override;

  // The work stream: a memory stream for a report document, and for prepared pages too unless
  // the report's engine options ask for a file cache (then a new temporary file in TempDir).
  void CreateStream();
  // Decompresses Source into the work stream; false when Source is not compressed data.
  virtual bool Decompress(TStream* Source) = 0;
  // Compresses the work stream into Dest.
  virtual void Compress(TStream* Dest) = 0;

  TfrxReport* Report = nullptr;
  // A report document (true) or prepared pages (false).
  bool IsFR3File = true;
  TStream* Stream() const { return FStream.get(); }
  const String& TempFile() const { return FTempFile; }

 protected:
  std::unique_ptr<TStream> FStream;
  String FTempFile;
};

class TfrxCustomCrypter : public TComponent {
  TESSOR_CLASS(TfrxCustomCrypter, TComponent)
 public:
  explicit TfrxCustomCrypter(TComponent* AOwner) : TComponent(AOwner) {}

  // The work stream, always in memory.
  void CreateStream();
  // Decrypts Source with Key into the work stream; false when Source is not encrypted.
  virtual bool Decrypt(TStream* Source, const AnsiString& Key) = 0;
  // Encrypts the work stream into Dest with Key.
  virtual void Crypt(TStream* Dest, const AnsiString& Key) = 0;

  TStream* Stream() const { return FStream.get(); }

 protected:
  std::unique_ptr<TStream> FStream;
};
