// The vesk program: run (headless), play (window), check.
int main() { return 0; }
