// The runner's entry point; everything it does lives in the host library.
int host_main(int argc, char** argv);

int main(int argc, char** argv) { return host_main(argc, argv); }
