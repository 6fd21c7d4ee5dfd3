#include "app/launcher.h"

#include "forms/MicroEnterForm.h"
#include "forms/MicroGameForm.h"
#include "forms/MicroShowCloseTipForm.h"
#include "toolkit/application.h"
#include "toolkit/exception.h"

namespace quorvel {

void CreateLauncherWindows(tk::Application& application) {
  application.MainFormOnTaskBar = true;
  application.CreateForm<TForm1>();
  application.CreateForm<TForm2>();
  application.CreateForm<TForm3>();
}

int RunLauncher() {
  tk::Application application;
  try {
    CreateLauncherWindows(application);
    application.Run();
  } catch (const tk::ProcessEnded&) {
    throw;
  } catch (const tk::Exception& e) {
    application.ShowException(e);
  } catch (...) {
    // Anything else is shown as a platform exception with an empty message.
    application.ShowException(tk::Exception(""));
  }
  return 0;
}

}  // namespace quorvel
