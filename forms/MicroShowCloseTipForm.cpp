#include "forms/MicroShowCloseTipForm.h"

#include <string>

#include "forms/skin.h"
#include "toolkit/backend.h"

namespace quorvel {

TForm3* Form3 = nullptr;
std::int32_t CloseCountdown = 7;

namespace {
tk::Font TipFont() { return {u"Tahoma", -13, false, tk::clLime}; }
}  // namespace

TForm3::TForm3() {
  Form3 = this;
  SetName("Form3");
  SetCaption(u"Form3");
  SetClientSize(350, 133);
  SetColor(tk::clBlue);
  SetTransparentColor(true, tk::clBlue);
  SetStayOnTop(true);

  Image1 = MakeArtwork(this, {32, 32, 281, 73}, "tip_banner.png");
  Image2 = MakeArtwork(this, {6, 8, 73, 57}, "tip_arrow_up_left.png");
  Image3 = MakeArtwork(this, {293, 9, 51, 57}, "tip_arrow_up_right.png");
  Image4 = MakeArtwork(this, {271, 78, 66, 41}, "tip_arrow_down_right.png");
  Image5 = MakeArtwork(this, {6, 62, 73, 57}, "tip_arrow_down_left.png");

  Label1 = std::make_unique<tk::Label>(this);
  Label1->SetBounds(141, 78, 120, 16);
  Label1->SetFont(TipFont());
  Label1->SetTransparent(true);
  Label1->SetCaption(u"秒之后自动关闭。");
  Label2 = std::make_unique<tk::Label>(this);
  Label2->SetBounds(128, 77, 7, 16);
  Label2->SetFont(TipFont());
  Label2->SetTransparent(true);
  Label2->SetAutoSize(true);
  Label2->SetCaption(u"5");

  // Shows the window's own (keyed-out) colour around the button.
  Panel1 = MakePanel(this, {20, 20, 34, 34}, tk::clBlue);
  GraphicButton1 = MakeSkinButton(Panel1.get(), {0, 0, 35, 34}, "tip_btn_close", "png",
                                  [this](tk::Control&) { GraphicButton1Click(); });

  Timer1 = std::make_unique<tk::Timer>();
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](tk::Timer&) { Timer1Timer(); };
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::ChooseArrow(bool roomRight, bool roomBelow) {
  if (roomRight) {
    Image3->Hide();
    Image4->Hide();
    Panel1->SetLeft(290);
  } else {
    Image5->Hide();
    Image2->Hide();
    Panel1->SetLeft(20);
  }
  if (roomBelow) {
    Image4->Hide();
    Image5->Hide();
  } else {
    Image2->Hide();
    Image3->Hide();
  }
}

void TForm3::Timer1Timer() {
  if (CloseCountdown <= 0) tk::CurrentBackend().ExitProcess(0);
  const std::string digits = std::to_string(CloseCountdown);
  Label2->SetCaption(std::u16string(digits.begin(), digits.end()));
  CloseCountdown = CloseCountdown - 1;
}

void TForm3::GraphicButton1Click() { tk::CurrentBackend().ExitProcess(0); }

}  // namespace quorvel
