"""What the zip holds besides the pictures of its readme page (those are the page's own, in
zonaro/screenshots/): the files a user unpacks, and the command prompt's view of them."""

FILES = ["zonaro/zonaro.dll", "zonaro/zonaro-fetch.exe", "zonaro/Zonaro.html", "zonaro/zonaro.ini", "zonaro/readme.txt",
         "zonaro/server/online.ini", "zonaro/server/zonaro-cli.exe", "zonaro/server/zonaro.rc"]
# Commands are typed in the zip's zonaro folder, where the page and zonaro.ini are.
FOLDER = "zonaro/"
