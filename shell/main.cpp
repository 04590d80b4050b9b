// Entry point placeholder until the shell's start-up sequence lands.
int main(void) { return 0; }
