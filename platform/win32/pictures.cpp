#include "platform/win32/pictures.h"

#include <wincodec.h>

#include <cstring>

#include "platform/win32/com_ptr.h"
#include "platform/win32/gdi_handles.h"
#include "platform/win32/win32_error.h"

namespace quorvel::tk::win32 {

namespace {

class BitmapPicture : public PictureData {
 public:
  BitmapPicture(HBITMAP bitmap, bool opaque) : bitmap_(bitmap), opaque_(opaque) {}
  HBITMAP Bitmap() const { return bitmap_.get(); }
  // No pixel below full alpha: copied, not blended.
  bool Opaque() const { return opaque_; }

 private:
  GdiObject<HBITMAP> bitmap_;
  bool opaque_;
};

ComPtr<IWICImagingFactory> Factory() {
  ComPtr<IWICImagingFactory> factory;
  CheckHr(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           factory.OutVoid()),
          "CoCreateInstance(WICImagingFactory)");
  return factory;
}

std::shared_ptr<const BitmapPicture> Decode(IWICBitmapDecoder* decoder, const std::string& name) {
  ComPtr<IWICBitmapFrameDecode> frame;
  CheckHr(decoder->GetFrame(0, frame.Out()), "IWICBitmapDecoder::GetFrame");
  ComPtr<IWICBitmapSource> converted;
  CheckHr(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), converted.Out()),
          "WICConvertBitmapSource");
  UINT width = 0, height = 0;
  CheckHr(converted->GetSize(&width, &height), "IWICBitmapSource::GetSize");
  if (width == 0 || height == 0 || width > 16384 || height > 16384)
    throw Exception("picture " + name + " has an unusable size");

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC writes rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(
      CheckWin32(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), "CreateDIBSection"));
  const UINT stride = width * 4;
  CheckHr(converted->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)),
          "IWICBitmapSource::CopyPixels");
  bool opaque = true;
  const auto* pixel = static_cast<const std::uint8_t*>(bits);
  for (std::size_t i = 3; i < std::size_t(stride) * height && opaque; i += 4) opaque = pixel[i] == 0xFF;
  GdiFlush();
  return std::make_shared<const BitmapPicture>(bitmap.release(), opaque);
}

Picture MakePicture(const std::string& name, std::shared_ptr<const BitmapPicture> data) {
  BITMAP info{};
  GetObjectW(data->Bitmap(), sizeof info, &info);
  return Picture(name, info.bmWidth, info.bmHeight, std::move(data));
}

std::shared_ptr<const BitmapPicture> DecodeBytes(const void* bytes, std::size_t size, const std::string& name) {
  try {
    ComPtr<IWICImagingFactory> factory = Factory();
    ComPtr<IWICStream> stream;
    CheckHr(factory->CreateStream(stream.Out()), "IWICImagingFactory::CreateStream");
    CheckHr(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(size)),
            "IWICStream::InitializeFromMemory");
    ComPtr<IWICBitmapDecoder> decoder;
    CheckHr(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out()),
            "IWICImagingFactory::CreateDecoderFromStream");
    return Decode(decoder.Get(), name);
  } catch (const Exception& e) {
    throw Exception("cannot load picture " + name + ": " + e.what());
  }
}
}  // namespace

Picture DecodePicture(const void* bytes, std::size_t size, const std::string& name) {
  return MakePicture(name, DecodeBytes(bytes, size, name));
}

Picture LoadPictureFile(const std::wstring& path, const std::string& name) {
  try {
    ComPtr<IWICImagingFactory> factory = Factory();
    ComPtr<IWICBitmapDecoder> decoder;
    CheckHr(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                               decoder.Out()),
            "IWICImagingFactory::CreateDecoderFromFilename");
    return MakePicture(name, Decode(decoder.Get(), name));
  } catch (const Exception& e) {
    throw Exception("cannot load picture " + name + ": " + e.what());
  }
}

Picture LoadAssetPicture(const std::string& asset_name) {
  const std::wstring resource(asset_name.begin(), asset_name.end());
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, resource.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) throw Exception("artwork not found: " + asset_name);
  return MakePicture(asset_name, DecodeBytes(bytes, SizeofResource(module, found), asset_name));
}

void PaintPicture(HDC dc, const Picture& picture, const Rect& box, bool stretch) {
  const auto* data = dynamic_cast<const BitmapPicture*>(picture.Data());
  if (data == nullptr || box.width <= 0 || box.height <= 0) return;
  SavedDc saved(dc);
  IntersectClipRect(dc, box.left, box.top, box.Right(), box.Bottom());
  MemoryDc source(dc, data->Bitmap());
  const int w = stretch ? box.width : picture.Width();
  const int h = stretch ? box.height : picture.Height();
  if (data->Opaque()) {
    // Stretched artwork is smoothed; at natural size it is copied pixel for pixel.
    if (stretch) {
      SetStretchBltMode(dc, HALFTONE);
      SetBrushOrgEx(dc, 0, 0, nullptr);
    }
    StretchBlt(dc, box.left, box.top, w, h, source.Get(), 0, 0, picture.Width(), picture.Height(), SRCCOPY);
    return;
  }
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, box.left, box.top, w, h, source.Get(), 0, 0, picture.Width(), picture.Height(), blend);
}

}  // namespace quorvel::tk::win32
