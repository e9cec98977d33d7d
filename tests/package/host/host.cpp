// A host outside the tree, built against the installed library. It opens no socket.
#include <onvifclient/onvifclient.h>

int main() {
  HList<HString> pieces;
  HString("an installed library").Split(" ", &pieces);

  // Without the definitions that the package carries, this member would lie elsewhere.
  void* handle = OnvifCreateInstance();
  const int tlsPort = static_cast<OnvifAPI*>(handle)->Media()->GetSoap()->session_port;
  OnvifReleaseInstance(handle);
  return pieces.count == 3 && tlsPort == 443 ? 0 : 1;
}
