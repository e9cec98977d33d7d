# The operations that get a client call, by binding prefix.
set(bindings Imaging tds tev1 tev2 tev3 tev4 tptz trc trt tse)

set(Imaging_operations
  GetImagingSettings SetImagingSettings GetOptions Move Stop GetStatus GetMoveOptions)
set(tds_operations
  GetServices GetServiceCapabilities GetDeviceInformation SetSystemDateAndTime
  GetSystemDateAndTime SystemReboot GetScopes SetScopes GetWsdlUrl GetCapabilities GetNTP SetNTP
  GetNetworkInterfaces SetNetworkInterfaces GetNetworkProtocols GetNetworkDefaultGateway
  SetNetworkDefaultGateway)
set(tev1_operations Subscribe)
set(tev2_operations GetServiceCapabilities CreatePullPointSubscription GetEventProperties)
set(tev3_operations Renew Unsubscribe)
set(tev4_operations PullMessages)
set(tptz_operations
  GetConfigurations GetPresets SetPreset RemovePreset GotoPreset GetNode SetConfiguration
  GotoHomePosition SetHomePosition ContinuousMove AbsoluteMove Stop GetPresetTours GetPresetTour
  GetPresetTourOptions CreatePresetTour ModifyPresetTour OperatePresetTour RemovePresetTour)
set(trc_operations
  GetServiceCapabilities CreateRecording DeleteRecording GetRecordings SetRecordingConfiguration
  GetRecordingConfiguration)
set(trt_operations
  GetProfile GetProfiles GetMetadataConfigurations SetVideoEncoderConfiguration
  GetVideoEncoderConfigurationOptions GetStreamUri)
set(tse_operations
  GetServiceCapabilities FindRecordings GetRecordingSearchResults FindEvents GetEventSearchResults
  FindPTZPosition GetPTZPositionSearchResults EndSearch FindMetadata GetMetadataSearchResults)
