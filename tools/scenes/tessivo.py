"""The services manager's object for the start-up scene: "Tessivo" with its
settings, one child per ad-format component, and a canvas with the app-open
backdrop and the dialogs the manager opens. It survives every later load.
"""
from .common import BUILD, image, obj, W, H
from .services_dialogs import no_internet_dialog, rate_us_dialog

PATH = "Tessivo"
CANVAS = f"{PATH}/TessivoCanvas"
# Below the test ads' own canvas, above every scene's.
SORTING_ORDER = 31000
BACKDROP = [0.23, 0.16, 0.29, 1]

# The maker's ad units. The MAX SDK key is a secret setting of the build; the
# layer only ever logs it masked.
SETTINGS = {
    "SplashSceneName": "SplashScreen",
    "GetValuesFromFirebase": True,
    "EnableLogs": True,
    "EnableBannerOnInit": False,
    "isChildDirected": True,
    "isBannerCollapseable": False,
    "isRVInterAdmob": False,
    "areIntertitialsAdmob": False,
    "areRewardedAdmob": False,
    "AdmobOpenAdID": "ca-app-pub-7421983165097733/4210098521",
    "AdmobBannerID": "ca-app-pub-7421983165097733/1860347211",
    "AdmobBigBannerID": "ca-app-pub-7421983165097733/6921102094",
    "AdmobInterID": "ca-app-pub-7421983165097733/9547265438",
    "AdmobRVideoID": "ca-app-pub-7421983165097733/3188540277",
    "AdmobRVInterID": "ca-app-pub-7421983165097733/5627731049",
    "ApplovinSDKKey": "ht-max-sdk-key-7f3c9a21e4b84d06a5c2f19d8e7b3a60",
    "ApplovinOpenAdID": "8c2f4a91b7d3e605",
    "ApplovinBannerUnitID": "3d7e1b9c4a2f8056",
    "ApplovinBigBannerUnitID": "f19a6c3e8b2d4075",
    "ApplovoinInterestitialUnitID": "a4c8e2f6b1d93057",
    "ApplovoinRewardedVideoUnitID": "5e9b3d7a1c4f8026",
    "RemoteConfigURL": "",
}


# The daily reminder: a day after the last start, then every day.
REMINDER_HOURS = 24
REMINDER_TEXT = "Emma, Marrie, Mason and Jason are waiting for their check-up!"
# The attribution key is a secret setting of the build, like the MAX SDK key.
APPSFLYER_DEV_KEY = "ht-af-dev-key-2b9e4c7a1d"
ITUNES_ID = "6470123456"


def tessivo():
    main_menu = BUILD[1]
    manager = {"type": "Tessivo", **SETTINGS, "MainMenuSceneName": main_menu,
               "OpenAdBG": f"{CANVAS}/OpenAdBG", "RateUsDialog": f"{CANVAS}/RateUsDialog",
               "NoInternetDialog": f"{CANVAS}/NoInternetDialog",
               "RVInterObj": f"{PATH}/RVInterObj"}
    canvas = obj("TessivoCanvas", [0, 0, 0], [W, H],
                 [{"type": "Canvas", "sortingOrder": SORTING_ORDER}], children=[
        obj("OpenAdBG", [0, 0, 0], [W * 2, H * 2], [image(None, raycast=True, color=BACKDROP)],
            active=False),
        rate_us_dialog(CANVAS),
        no_internet_dialog(CANVAS),
    ])
    parts = [obj(name, components=[{"type": name}]) for name in (
        "InterestitialsManager", "AdmobOpenAds", "MaxOpenAds", "AdmobBanners", "MaxBanners",
        "RVManager")]
    parts += [
        obj("GooglePlayReviewManager",
            components=[{"type": "GooglePlayReviewManager", "EnableInAppReview": True}]),
        obj("DailyNotification", components=[{
            "type": "DailyNotification", "Hours": REMINDER_HOURS, "MessageText": REMINDER_TEXT}]),
        obj("Tessivo_AppsFlyer", components=[{
            "type": "Tessivo_AppsFlyer", "AppsFlyerDevKey": APPSFLYER_DEV_KEY,
            "ItunesID": ITUNES_ID}]),
    ]
    # Rewarded interstitials load only once the manager turns this on (AdMob serves them).
    rv_inter = obj("RVInterObj", components=[{"type": "AdmobRVInter"}], active=False)
    return obj(PATH, components=[manager], children=parts + [
        rv_inter, canvas])
