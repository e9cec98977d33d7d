# The WSDL and schema files that the bindings are generated from: ONVIF 25.12 and the OASIS
# notification files that it imports. Sets `schemas`, `<file>_url` and `<file>_sha256`.

set(schemas "")
macro(schema url sha256)
  get_filename_component(file "${url}" NAME)
  list(APPEND schemas ${file})
  set(${file}_url "${url}")
  set(${file}_sha256 ${sha256})
endmacro()

set(onvif_site https://raw.githubusercontent.com/onvif/specs/2c84338306803a4622ab60c54a1f582ac5bab0bb/wsdl)
set(oasis_site https://raw.githubusercontent.com/apache/cxf/7fb95ad266e4a5ced561a0dc56c038db43967ca4/services/wsn/wsn-api/src/main/resources/org/apache/cxf/wsn/wsdl)

schema(${onvif_site}/ver10/device/wsdl/devicemgmt.wsdl
  512602970bba2e1a751a136037f3ee1e23aad65c80b39095c8de6e8f61456ff7)
schema(${onvif_site}/ver10/events/wsdl/event.wsdl
  f75f04381952411a5eb6cc1377e5da26c8366c7aa77f8c059c09dea7f848e0cd)
schema(${onvif_site}/ver10/media/wsdl/media.wsdl
  b0edf158124a2ef6e587ef0e0efe2b165c552161069747195a868c01a6b12bc4)
schema(${onvif_site}/ver10/recording.wsdl
  1ac5ab8bb46f847e26b6ea85ab596fcc691cec30eba710e21829f24c1d7b8624)
schema(${onvif_site}/ver10/search.wsdl
  5ebc8b30455ae0cc1b0c16cc0d8703909e47a5241ef076403a8e5767e144d50c)
schema(${onvif_site}/ver20/imaging/wsdl/imaging.wsdl
  81b35e25bb4b633034440a0d63492bd93f06e2b9cf0ec400f4b145c11bd944a8)
schema(${onvif_site}/ver20/ptz/wsdl/ptz.wsdl
  9cc625cf89092ae48e8bdc98e438efdc643ba975f19b21ebb3e719f62420a015)
schema(${onvif_site}/ver10/schema/onvif.xsd
  b1359063cd4ae86c4549793622829da725ecab614ae64b05c82876e3a48d97de)
schema(${onvif_site}/ver10/schema/common.xsd
  e2e32d7a06847fa3c6786dbd0bf21f9b76b779ffac70325b5ec87baf2d0d6fd9)
schema(${oasis_site}/b-2.xsd
  0afed4b4da57058f9dc428a272944a653f0065a63e11bbdf36a602ac43065128)
schema(${oasis_site}/bf-2.xsd
  465d80fdb1ae71b800a9c37d7a7b8c803917fa54e023ea72390f5cfeeb5f04c6)
schema(${oasis_site}/bw-2.wsdl
  41e22a5a610c1e271525d58bbcb36b623d6008e6d5ad4c06dbe79b42f079401a)
schema(${oasis_site}/r-2.xsd
  44c1096be77f78bb0de023da2c6d8c8c67a0e2add9a75575600248044847fd66)
schema(${oasis_site}/rw-2.wsdl
  7b74a3972954eeacaba6645abc0d0ad243ca8aec5f06500adca2708a4cecf896)
schema(${oasis_site}/t-1.xsd
  fd37fff721a2fc959715a7bf3a5e09fe4373446aadd01d635e50281881f14833)
