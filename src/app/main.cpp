// Vellara: until the application shell exists, the program starts and quits cleanly.

int main() { return 0; }
