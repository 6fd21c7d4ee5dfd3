#pragma once
// Whether the web engine's sandbox can confine its processes on this
// machine: bubblewrap is installed and the kernel lets an unprivileged
// process make a user namespace. Asked by a child forked as the program
// starts, while the process is small and has one thread: forked once WebKit
// is loaded, the child copied the page tables of hundreds of MiB, 10-18 ms
// on the way to the first page. The answer is read when the engine opens.

namespace quorvel::tk::gtk {

// Forks the probe; once, before GTK starts its threads.
void StartSandboxProbe();
// The probe's answer, waited for (it came long before, as a rule); starts
// the probe if it was not.
bool SandboxUsable();

}  // namespace quorvel::tk::gtk
