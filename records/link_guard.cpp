// Links the pure records library whole and nothing above it: a call from it into the shell or
// the screens fails this link on the day it is written.
int main()
{
    return 0;
}
