#include "forms/skin.h"

namespace quorvel {

std::unique_ptr<tk::Image> MakeArtwork(tk::WinControl* parent, tk::Rect bounds, const std::string& asset,
                                       bool stretch) {
  auto image = std::make_unique<tk::Image>(parent);
  image->SetName(asset);
  image->SetBounds(bounds);
  image->SetStretch(stretch);
  image->SetPicture(tk::Picture::FromAsset(asset));
  return image;
}

std::unique_ptr<TGraphicButton> MakeSkinButton(tk::WinControl* parent, tk::Rect bounds, const std::string& skin,
                                               const std::string& ext, std::function<void(tk::Control&)> on_click) {
  auto button = std::make_unique<TGraphicButton>(parent);
  button->SetName(skin);
  button->SetBounds(bounds);
  SetSkins(*button, skin, ext);
  button->SetOnClick(std::move(on_click));
  return button;
}

void SetSkins(TGraphicButton& button, const std::string& skin, const std::string& ext) {
  const tk::Picture normal = tk::Picture::FromAsset(skin + "_normal." + ext);
  const tk::Picture over = tk::Picture::FromAsset(skin + "_over." + ext);
  button.SetSkinNormal(&normal);
  button.SetSkinOver(&over);
  button.SetSkinDown(&normal);
}

std::unique_ptr<tk::Panel> MakePanel(tk::WinControl* parent, tk::Rect bounds, tk::Color color) {
  auto panel = std::make_unique<tk::Panel>(parent);
  panel->SetBounds(bounds);
  panel->SetColor(color);
  return panel;
}

}  // namespace quorvel
