// The picture exports: TfrxCustomImageExport renders prepared pages into bitmaps at a chosen
// resolution, one file per page or all pages stacked into one image, optionally cropped to what
// the objects cover; TfrxBMPExport, TfrxJPEGExport and TfrxGIFExport save those bitmaps as BMP,
// JPEG and GIF files.
//
// Files are written as wholes: each one goes to a temporary file beside its target, and all of
// them replace their targets only when the export ends without error. A failed or cancelled
// export leaves every target as it was. Bitmaps beyond the limits of BitmapLimits.h are refused
// with a message before anything is drawn.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "report/model/document/EngineInterfaces.h"

class TfrxCustomImageExport : public TfrxCustomExportFilter {
  TESSOR_CLASS(TfrxCustomImageExport, TfrxCustomExportFilter)
 public:
  explicit TfrxCustomImageExport(TComponent* AOwner);
  ~TfrxCustomImageExport() override;

  TModalResult ShowModal() override;
  bool Start() override;
  void StartPage(TfrxReportPage* Page, Integer Index) override;
  void ExportObject(TfrxComponent* Obj) override;
  void FinishPage(TfrxReportPage* Page, Integer Index) override;
  void Finish() override;

  // ---- Settings
  Integer JPEGQuality() const { return FJPEGQuality; }
  void SetJPEGQuality(Integer V) { FJPEGQuality = V; }
  bool CropImages() const { return FCrop; }
  void SetCropImages(bool V) { FCrop = V; }
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool V) { FMonochrome = V; }
  // Output dots per inch; the bitmaps are the page sizes scaled by Resolution / screen pixels
  // per inch.
  Integer Resolution() const { return FResolution; }
  void SetResolution(Integer V) { FResolution = V; }
  // One file per page (F.1.ext, F.2.ext ...); otherwise one image of the pages stacked.
  bool SeparateFiles() const { return FSeparate; }
  void SetSeparateFiles(bool V) { FSeparate = V; }

 protected:
  // Sets FFileSuffix; each format then writes FBitmap to ImageStream.
  virtual void SaveImage();
  // Cuts FBitmap down to the used rectangle when CropImages, then SaveImage; FBitmap is freed
  // in every case.
  virtual void CropAndSaveImage();
  // Where the image goes: the output stream when one was given, else a new file named F with
  // its extension replaced by FFileSuffix + Ext (".jpg"), kept until the export ends.
  TStream* ImageStream(const String& Ext);

  std::unique_ptr<TBitmap> FBitmap;
  Integer FCurrentPage = 0;
  Integer FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;
  Integer FCurrentRes = 96;
  Extended FDiv = 1;
  Integer FYOffset = 0;
  String FFileSuffix;
  bool FFirstPage = false;
  Extended FPaperWidth = 0, FPaperHeight = 0;

 private:
  // A white bitmap of the given size; the used rectangle starts empty.
  void NewBitmap(Integer Width, Integer Height);
  // The image of the exported pages stacked, sized and checked against the limits.
  void NewStackedImage();
  void DiscardOutput();

  Integer FJPEGQuality = 90;
  bool FCrop = false;
  bool FMonochrome = false;
  Integer FResolution = 96;
  bool FSeparate = true;
  // Files written in this export, not yet in place of their targets.
  std::vector<std::unique_ptr<TSafeFileStream>> FPendingFiles;
};

class TfrxBMPExport : public TfrxCustomImageExport {
  TESSOR_CLASS(TfrxBMPExport, TfrxCustomImageExport)
 public:
  explicit TfrxBMPExport(TComponent* AOwner);
  String GetDescription() override;

 protected:
  void SaveImage() override;
};

class TfrxJPEGExport : public TfrxCustomImageExport {
  TESSOR_CLASS(TfrxJPEGExport, TfrxCustomImageExport)
 public:
  explicit TfrxJPEGExport(TComponent* AOwner);
  String GetDescription() override;

 protected:
  void SaveImage() override;
};

class TfrxGIFExport : public TfrxCustomImageExport {
  TESSOR_CLASS(TfrxGIFExport, TfrxCustomImageExport)
 public:
  explicit TfrxGIFExport(TComponent* AOwner);
  String GetDescription() override;

 protected:
  void SaveImage() override;
};

// Registers the three filters' classes and published settings.
void InitImageExportUnit();
void DoneImageExportUnit();
