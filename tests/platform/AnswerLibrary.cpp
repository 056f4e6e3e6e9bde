// Exports one unmangled C function that returns a fixed number.
extern "C" int answer() {
  return 42;
}
