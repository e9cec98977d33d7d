// A host outside the tree, built against the installed library. It opens no socket.
#include <onvifclient/onvifclient.h>

int main() {
  HList<HString> pieces;
  HString("an installed library").Split(" ", &pieces);
  return pieces.count == 3 ? 0 : 1;
}
