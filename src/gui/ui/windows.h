#pragma once

namespace kz {

class Program;
class WindowRegistry;

// Makes every window of the program known to the registry by its name.
void registerWindows(Program &program, WindowRegistry &windows);

}  // namespace kz
