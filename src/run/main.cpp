// Placeholder; the run driver replaces it.
int main() { return 0; }
